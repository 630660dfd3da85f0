// Races planted in code of ours, run only under ThreadSanitizer with the project's suppression file: each must be
// reported, so a suppression that hides our code is caught (the tests that run this pass only on the report).
//
//   tessavane_planted_races pool-and-event-loop | shared-exception | deleted-sender

#include "ui/concurrency/thread_pool_start.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <latch>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace {

struct PlantedRecord {
    int field = 0;
};

// Both writes come after every hand-over between the two threads, so nothing orders one before the other.
[[gnu::noinline]] void writeTheFieldOnAPoolThread(PlantedRecord& record, std::latch& started, std::latch& go)
{
    started.count_down();
    go.wait();
    record.field = 1;
}

[[gnu::noinline]] void writeTheFieldInASlotOfTheEventLoop(PlantedRecord& record, std::latch& started, std::latch& go)
{
    // The pool thread has taken its job from the queue, so the wait for the pool below gives it nothing of this write.
    started.wait();
    go.count_down();
    record.field = 2;
}

// A pool thread and a slot that glib's loop dispatches on the main thread write one field.
int raceAPoolThreadWithTheEventLoop(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    auto* record = new PlantedRecord;
    std::latch started(1);
    std::latch go(1);
    QTimer::singleShot(0, &application, [&] {
        tessavane::startOnThreadPool([&] { writeTheFieldOnAPoolThread(*record, started, go); });
        writeTheFieldInASlotOfTheEventLoop(*record, started, go);
        tessavane::waitForThreadPoolJobs();
        application.quit();
    });
    const int result = QCoreApplication::exec();
    delete record;
    return result;
}

struct PlantedError : std::runtime_error {
    PlantedError()
        : std::runtime_error("planted")
    {
    }
    int code = 7;
};

[[gnu::noinline]] void letGoOf(std::exception_ptr& copy)
{
    copy = nullptr;
}

// A report names the caller of the function that calls into the uninstrumented standard library, so the free is
// reported under this name.
[[gnu::noinline]] void dropTheLastCopyOnAnotherThread(std::exception_ptr& last)
{
    letGoOf(last);
}

[[gnu::noinline]] int readTheErrorThroughACaughtReference(const PlantedError& error)
{
    return error.code;
}

// The exception two threads share is freed on one of them and then read on the other.
int readAnExceptionAnotherThreadFreed()
{
    auto shared = std::make_exception_ptr(PlantedError());
    const PlantedError* caught = nullptr;
    try {
        std::rethrow_exception(shared);
    } catch (const PlantedError& error) {
        caught = &error;
    }
    std::thread([last = std::move(shared)]() mutable { dropTheLastCopyOnAnotherThread(last); }).join();
    return readTheErrorThroughACaughtReference(*caught) == 7 ? 0 : 1;
}

class PlantedSender : public QObject {
    Q_OBJECT

signals:
    void fired();
};

[[gnu::noinline]] void deleteTheSenderOnAnotherThread(PlantedSender* sender)
{
    delete sender;
}

[[gnu::noinline]] void emitTheSignalOfADeletedSender(PlantedSender& sender)
{
    emit sender.fired();
}

// A signal of ours is emitted on a sender another thread has deleted: the emission reads the sender's connection list
// (QObjectPrivate::maybeSignalConnected) out of freed memory.
int emitOnASenderAnotherThreadDeleted()
{
    auto* sender = new PlantedSender;
    std::thread([sender] { deleteTheSenderOnAnotherThread(sender); }).join();
    emitTheSignalOfADeletedSender(*sender);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view race = argc > 1 ? argv[1] : "";
    if (race == "pool-and-event-loop") {
        return raceAPoolThreadWithTheEventLoop(argc, argv);
    }
    if (race == "shared-exception") {
        return readAnExceptionAnotherThreadFreed();
    }
    if (race == "deleted-sender") {
        return emitOnASenderAnotherThreadDeleted();
    }
    std::fprintf(stderr, "usage: %s pool-and-event-loop|shared-exception|deleted-sender\n", argv[0]);
    return 2;
}

#include "planted_races_main.moc"
