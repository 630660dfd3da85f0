#pragma once

#include "services/camera/camera_capture_backend.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QMediaDevices;
class QVideoFrame;
class QVideoSink;

namespace tessavane {

// The cameras of Qt Multimedia behind the capture backend interface. Lives on the thread that makes it (the main
// thread), where Qt's camera objects live; session calls from other threads are carried over and waited for. Devices
// are identified by name plus bus path from sysfs, never by video node. Frames are converted to BGRA on arrival, and a
// frame that arrives while the previous one is still being converted is dropped.
class QtMultimediaCameraBackend final : public QObject, public CameraCaptureBackend {
    Q_OBJECT

public:
    explicit QtMultimediaCameraBackend(QObject* parent = nullptr);
    ~QtMultimediaCameraBackend() override;

    std::vector<CameraDevice> devices() override;
    std::optional<CameraDevice> defaultDevice() override;
    CameraAccessStatus accessStatus() override;
    bool requestAccess() override;
    void setDevicesChangedHandler(DevicesChangedHandler handler) override;
    void setFrameHandler(FrameHandler handler) override;
    void setEventHandler(EventHandler handler) override;
    CameraOpenResult open(const std::optional<std::string>& uniqueID) override;
    bool isRunning() override;
    void close(std::function<void()> closed) override;
    bool canCaptureStill() override;
    void captureStill(StillHandler handler) override;
    void setAbandonsCrossThreadCalls(bool abandons) override;

signals:
    // Emitted by a thread that queued a call for this one; queued to runCarriedCalls.
    void carriedCallQueued();

private:
    struct KnownDevice;
    struct CarriedCall;

    void reloadDevices();
    void runHere(const std::function<void()>& work);
    void runCarriedCalls();
    CameraOpenResult openHere(const std::optional<std::string>& uniqueID);
    void closeHere();
    void handleVideoFrame(const QVideoFrame& frame);
    void reportEvent(const CameraSessionEvent& event);

    QMediaDevices* m_mediaDevices = nullptr;
    mutable std::mutex m_mutex;
    std::vector<KnownDevice> m_devices;
    DevicesChangedHandler m_devicesChanged;
    FrameHandler m_frameHandler;
    EventHandler m_eventHandler;

    QPointer<QCamera> m_camera;
    QPointer<QMediaCaptureSession> m_session;
    QPointer<QVideoSink> m_sink;
    QPointer<QImageCapture> m_imageCapture;
    std::vector<StillHandler> m_stills;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_converting{false};
    std::atomic<bool> m_abandonsCrossThreadCalls{false};
    // Calls from other threads, handed over under our own lock: the queued signal that wakes this thread carries
    // nothing, so no data of a call travels inside Qt's event.
    std::mutex m_carriedMutex;
    std::deque<std::shared_ptr<CarriedCall>> m_carriedCalls;
};

} // namespace tessavane
