/*
 * Runs Qt's camera objects on the thread this object lives on and lets other threads use them
 * through calls that wait. Opening, closing and still capture pass through runHere, which queues
 * the work for runCarriedCalls. Video frames take a path of their own, from the sink through
 * handleVideoFrame to the frame handler, on the thread where the sink signals. m_mutex guards the
 * device list and the three handlers; a handler is copied out under it and called once it is
 * released.
 */
#include "features/camera/qt_multimedia/qt_multimedia_camera_backend.h"

#include "services/camera/desktop_capture_session_runtime.h"
#include "services/camera/video4linux_device_identity.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImage>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <linux/videodev2.h>
#include <memory>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace tessavane {

// Pairs the record that callers see with the Qt handle needed to open the same camera, so a
// uniqueID can be turned back into a QCameraDevice.
struct QtMultimediaCameraBackend::KnownDevice {
    CameraDevice record;
    QCameraDevice qt;
};

namespace {

CameraDevice qtCameraRecord(const QCameraDevice& device)
{
    const auto node = device.id().toStdString();
    auto record = Video4LinuxDeviceIdentity::identify(node, device.description().toStdString());
    // Qt knows a camera's facing only when the firmware says where it is built in.
    if (device.position() != QCameraDevice::UnspecifiedPosition) {
        record.kind = CameraDeviceKind::builtIn;
    }
    return record;
}

// Opening the node tells a refusal for lack of rights; asking for buffers tells a device another program streams.
std::optional<CameraSessionEvent> qtCameraProbe(const std::string& node)
{
    // No result means no objection was found, not that the camera works. An id that is no device
    // path cannot be probed here, so opening goes ahead.
    if (!node.starts_with("/dev/")) {
        return std::nullopt;
    }
    const int descriptor = ::open(node.c_str(), O_RDWR | O_NONBLOCK);
    if (descriptor < 0) {
        if (errno == EACCES || errno == EPERM) {
            return CameraSessionEvent{CameraSessionEventKind::accessDenied, std::strerror(errno)};
        }
        if (errno == EBUSY) {
            return CameraSessionEvent{CameraSessionEventKind::alreadyInUse, std::strerror(errno)};
        }
        // Other errors, such as a node that has vanished, are left for QCamera to report when it
        // starts.
        return std::nullopt;
    }
    v4l2_requestbuffers request{};
    request.count = 1;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    std::optional<CameraSessionEvent> failure;
    if (::ioctl(descriptor, VIDIOC_REQBUFS, &request) < 0) {
        // Any other refusal says nothing about another user of the device, for example a driver
        // without this buffer type, so it does not block opening.
        if (errno == EBUSY) {
            failure = CameraSessionEvent{CameraSessionEventKind::alreadyInUse, std::strerror(errno)};
        }
    } else {
        // A count of zero gives back the buffer just granted, so the QCamera started after the
        // probe finds the device's buffers free.
        request.count = 0;
        ::ioctl(descriptor, VIDIOC_REQBUFS, &request);
    }
    ::close(descriptor);
    return failure;
}

SharedCameraFrame qtCameraFrameFromImage(const QImage& image)
{
    // ARGB32 is B, G, R, A in memory on little-endian machines.
    const QImage bgra = image.convertToFormat(QImage::Format_ARGB32);
    // A null source image, or a conversion that fails, ends up here; callers test for the null
    // frame.
    if (bgra.isNull()) {
        return nullptr;
    }
    auto frame = std::make_shared<CameraFrame>();
    frame->width = bgra.width();
    frame->height = bgra.height();
    frame->stride = static_cast<int>(bgra.bytesPerLine());
    const auto* bits = bgra.constBits();
    // Copies the pixels because the QImage dies with this function. At 640 by 480 the stride is
    // 640 * 4 = 2560 bytes and the copy 2560 * 480 = 1228800 bytes.
    frame->bgra.assign(bits, bits + bgra.sizeInBytes());
    return frame;
}

} // namespace

QtMultimediaCameraBackend::QtMultimediaCameraBackend(QObject* parent)
    : QObject(parent)
    , m_mediaDevices(new QMediaDevices(this))
{
    reloadDevices();
    // Queued, so the slot runs from the event loop of this object's thread even though the signal
    // is emitted on the caller's. Without a running loop there, carried calls wait.
    connect(this, &QtMultimediaCameraBackend::carriedCallQueued, this, &QtMultimediaCameraBackend::runCarriedCalls,
            Qt::QueuedConnection);
    connect(m_mediaDevices, &QMediaDevices::videoInputsChanged, this, [this] {
        // The ids are noted first because reloadDevices replaces the whole list, and the
        // comparison below needs the old one.
        std::vector<std::string> before;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& device : m_devices) {
                before.push_back(device.record.uniqueID);
            }
        }
        reloadDevices();
        DevicesChangedHandler handler;
        bool added = false;
        bool removed = false;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& device : m_devices) {
                added = added || std::find(before.begin(), before.end(), device.record.uniqueID) == before.end();
            }
            removed = m_devices.size() < before.size() + (added ? 1 : 0);
            handler = m_devicesChanged;
        }
        // Called with m_mutex released, so the handler may call devices() or defaultDevice(),
        // which take the same non-recursive mutex.
        if (handler) {
            // An addition takes precedence: if one camera is swapped for another between two
            // signals, the reason is "was-connected". Going from two cameras to one gives 1 < 2
            // and "was-disconnected"; an unchanged set of ids gives "discovery-changed".
            handler(added ? "was-connected" : removed ? "was-disconnected" : "discovery-changed");
        }
    });
}

QtMultimediaCameraBackend::~QtMultimediaCameraBackend()
{
    // Called directly, not through runHere, so it runs on the destroying thread. Stills still
    // waiting are answered with an error while the members exist.
    closeHere();
}

void QtMultimediaCameraBackend::reloadDevices()
{
    // Built before the lock is taken, so identifying the devices does not hold up threads that
    // need m_mutex for a frame or an event.
    std::vector<KnownDevice> devices;
    for (const auto& device : QMediaDevices::videoInputs()) {
        devices.push_back(KnownDevice{qtCameraRecord(device), device});
    }
    std::lock_guard lock(m_mutex);
    m_devices = std::move(devices);
}

// One call waiting for this object's thread. It refers to the caller's function instead of copying
// it, so the work may run only while that caller waits. The mutex guards started and abandoned,
// which settle the race between the two threads: either the work starts or the caller leaves, not
// both.
struct QtMultimediaCameraBackend::CarriedCall {
    explicit CarriedCall(const std::function<void()>& work)
        : work(work)
    {
    }
    const std::function<void()>& work;
    std::mutex mutex;
    bool started = false;
    bool abandoned = false;
    std::promise<void> finished;
};

void QtMultimediaCameraBackend::runHere(const std::function<void()>& work)
{
    // On the object's own thread the work runs at once; waiting here would block the very loop
    // that has to run it.
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    auto call = std::make_shared<CarriedCall>(work);
    auto finished = call->finished.get_future();
    {
        std::lock_guard lock(m_carriedMutex);
        m_carriedCalls.push_back(call);
    }
    // Emitted after the call is in the queue, so the slot it wakes finds it.
    emit carriedCallQueued();
    // Waits in steps so that a change of the abandon flag is noticed: set 50 ms into the wait, it
    // is seen at about 60 ms.
    while (finished.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (!m_abandonsCrossThreadCalls) {
            continue;
        }
        std::lock_guard lock(call->mutex);
        // Once the work has started the caller keeps waiting, because the work writes through
        // references to the caller's locals.
        if (!call->started) {
            call->abandoned = true;
            return;
        }
    }
}

void QtMultimediaCameraBackend::runCarriedCalls()
{
    for (;;) {
        std::shared_ptr<CarriedCall> call;
        {
            std::lock_guard lock(m_carriedMutex);
            // One run drains the whole queue, so a later wake-up may find it empty: two calls
            // queued before the first run are both done by it.
            if (m_carriedCalls.empty()) {
                return;
            }
            call = std::move(m_carriedCalls.front());
            m_carriedCalls.pop_front();
        }
        {
            std::lock_guard lock(call->mutex);
            if (call->abandoned) {
                continue;
            }
            // Marked under the call's lock, which is released before the work runs so that the
            // waiting caller can look at the flag meanwhile.
            call->started = true;
        }
        call->work();
        // Lets the caller return, which ends the life of the function that call->work refers to;
        // it must not be touched after this.
        call->finished.set_value();
    }
}

void QtMultimediaCameraBackend::setAbandonsCrossThreadCalls(bool abandons)
{
    // Also reaches calls that are already waiting, since runHere reads the flag at each step of
    // its wait.
    m_abandonsCrossThreadCalls = abandons;
}

std::vector<CameraDevice> QtMultimediaCameraBackend::devices()
{
    std::lock_guard lock(m_mutex);
    std::vector<CameraDevice> records;
    for (const auto& device : m_devices) {
        records.push_back(device.record);
    }
    return records;
}

std::optional<CameraDevice> QtMultimediaCameraBackend::defaultDevice()
{
    std::lock_guard lock(m_mutex);
    const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                    [](const KnownDevice& device) { return device.qt.isDefault(); });
    if (found != m_devices.end()) {
        return found->record;
    }
    // When Qt marks no camera as default the first one listed stands in; an empty list gives no
    // device.
    return m_devices.empty() ? std::nullopt : std::optional(m_devices.front().record);
}

CameraAccessStatus QtMultimediaCameraBackend::accessStatus()
{
    // Rights are not checked here. A node that may not be opened shows up in open() as an
    // accessDenied event from the probe.
    return CameraAccessStatus::authorized;
}

bool QtMultimediaCameraBackend::requestAccess()
{
    return true;
}

void QtMultimediaCameraBackend::setDevicesChangedHandler(DevicesChangedHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_devicesChanged = std::move(handler);
}

void QtMultimediaCameraBackend::setFrameHandler(FrameHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_frameHandler = std::move(handler);
}

void QtMultimediaCameraBackend::setEventHandler(EventHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_eventHandler = std::move(handler);
}

void QtMultimediaCameraBackend::reportEvent(const CameraSessionEvent& event)
{
    EventHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_eventHandler;
    }
    if (handler) {
        handler(event);
    }
}

CameraOpenResult QtMultimediaCameraBackend::open(const std::optional<std::string>& uniqueID)
{
    // Stays default-constructed when the carried call is abandoned before it starts.
    CameraOpenResult result;
    runHere([&] { result = openHere(uniqueID); });
    return result;
}

CameraOpenResult QtMultimediaCameraBackend::openHere(const std::optional<std::string>& uniqueID)
{
    // The previous camera goes first, even if the new one then fails to open. It also keeps a
    // stream of our own from making the probe report the device as busy.
    closeHere();
    std::optional<KnownDevice> chosen;
    {
        std::lock_guard lock(m_mutex);
        const auto found = std::find_if(m_devices.begin(), m_devices.end(), [&](const KnownDevice& device) {
            // A missing uniqueID matches nothing, and neither does an unknown one; both lead to
            // the default camera below, and the result's record tells which camera was taken.
            return uniqueID && device.record.uniqueID == *uniqueID;
        });
        if (found != m_devices.end()) {
            chosen = *found;
        }
    }
    if (!chosen) {
        // Fetched before the lock below, since defaultDevice() takes m_mutex itself and would
        // deadlock under it.
        const auto fallback = defaultDevice();
        std::lock_guard lock(m_mutex);
        for (const auto& device : m_devices) {
            if (fallback && device.record.uniqueID == fallback->uniqueID) {
                chosen = device;
            }
        }
    }
    if (!chosen) {
        return {};
    }
    if (auto refusal = qtCameraProbe(chosen->qt.id().toStdString())) {
        return CameraOpenResult{false, chosen->record, std::nullopt, refusal};
    }
    m_camera = new QCamera(chosen->qt, this);
    m_session = new QMediaCaptureSession(this);
    m_sink = new QVideoSink(this);
    m_imageCapture = new QImageCapture(this);
    m_session->setCamera(m_camera);
    m_session->setVideoSink(m_sink);
    m_session->setImageCapture(m_imageCapture);
    // The sink may signal on a streaming thread; the frame is converted there.
    connect(
        m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) { handleVideoFrame(frame); },
        Qt::DirectConnection);
    // Connected before start(), so an error raised while starting also reaches the event handler.
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
        reportEvent(CameraSessionEvent{CameraSessionEventKind::runtimeError, text.toStdString()});
    });
    connect(m_imageCapture, &QImageCapture::imageCaptured, this, [this](int, const QImage& image) {
        // One picture answers all stills waiting at that moment: two requests made before it
        // arrives get the same JPEG. The list is emptied first, so a handler that asks for another
        // still joins a new list.
        auto stills = std::exchange(m_stills, {});
        const auto frame = qtCameraFrameFromImage(image);
        auto jpeg = frame ? DesktopCaptureSessionRuntime::jpegFromFrame(*frame) : std::nullopt;
        for (auto& still : stills) {
            still(CameraPhotoResult{jpeg.value_or(std::vector<std::uint8_t>{}), nullptr});
        }
    });
    connect(m_imageCapture, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& text) {
                auto stills = std::exchange(m_stills, {});
                for (auto& still : stills) {
                    still(CameraPhotoResult{{}, std::make_exception_ptr(std::runtime_error(text.toStdString()))});
                }
            });
    m_camera->start();
    const bool failed = m_camera->error() != QCamera::NoError;
    // Frames are dropped until this is set, so those that arrive during start() are not delivered.
    m_running = !failed;
    std::optional<CameraSessionEvent> failure;
    if (failed) {
        // The text is read before closeHere deletes the camera it comes from.
        failure = CameraSessionEvent{CameraSessionEventKind::runtimeError, m_camera->errorString().toStdString()};
        closeHere();
    }
    return CameraOpenResult{!failed, chosen->record, std::nullopt, failure};
}

void QtMultimediaCameraBackend::handleVideoFrame(const QVideoFrame& frame)
{
    // exchange returns the old value, so only the thread that finds false goes on. With frames 33
    // ms apart and 50 ms of work, the frame at 0 is taken, the one at 33 dropped and the one at 66
    // taken.
    if (!m_running || m_converting.exchange(true)) {
        return;
    }
    auto converted = qtCameraFrameFromImage(frame.toImage());
    FrameHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_frameHandler;
    }
    if (converted && handler) {
        handler(std::move(converted));
    }
    // Cleared only after the handler returns, so a slow handler causes drops too and handler calls
    // do not overlap.
    m_converting = false;
}

bool QtMultimediaCameraBackend::isRunning()
{
    return m_running;
}

void QtMultimediaCameraBackend::close(std::function<void()> closed)
{
    runHere([this] { closeHere(); });
    // Runs on the calling thread once runHere is back, not on the camera's thread.
    closed();
}

void QtMultimediaCameraBackend::closeHere()
{
    // Cleared before the camera stops, so frames that still come in are dropped.
    m_running = false;
    if (m_camera) {
        m_camera->stop();
    }
    // Waiting stills are answered with an error, as no picture will come for them. Taking the list
    // first keeps a handler from changing it during the loop.
    auto stills = std::exchange(m_stills, {});
    for (auto& still : stills) {
        still(CameraPhotoResult{{}, std::make_exception_ptr(std::runtime_error("camera closed"))});
    }
    // Each QPointer turns null when its object is deleted, so closing twice deletes nothing twice
    // and the null tests elsewhere hold.
    delete m_imageCapture.data();
    delete m_session.data();
    delete m_sink.data();
    delete m_camera.data();
}

bool QtMultimediaCameraBackend::canCaptureStill()
{
    bool ready = false;
    runHere([&] { ready = m_running && m_imageCapture && m_imageCapture->isAvailable(); });
    return ready;
}

void QtMultimediaCameraBackend::captureStill(StillHandler handler)
{
    runHere([&] {
        // capture() returns a negative id when it cannot start; the handler is then called before
        // captureStill returns.
        if (!m_imageCapture || m_imageCapture->capture() < 0) {
            handler(CameraPhotoResult{{}, std::make_exception_ptr(std::runtime_error("still not taken"))});
            return;
        }
        // Kept until a picture, a capture error or closeHere answers it.
        m_stills.push_back(std::move(handler));
    });
}

} // namespace tessavane
