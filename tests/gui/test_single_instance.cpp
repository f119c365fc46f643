// SPDX-License-Identifier: MIT
// One notifier per executable and user: real locks and local sockets in a temporary folder,
// later starts in threads of their own, a killed holder in a child process.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QSignalSpy>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

#include "common/platform/InstanceLock.h"
#include "common/platform/qt/SingleInstance.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace vistela {
namespace {

using testing::TempDir;
using testing::WaitUntil;
using Claim = SingleInstance::Claim;

class SingleInstanceTest : public ::testing::Test {
protected:
    QString Folder() const { return QString::fromStdString(runtime.Path().string()); }
    // Makes sure a file really exists at the path, so that links and longer paths to it can be
    // resolved. A file already there is left as it is, so calling this again with the same name
    // gives the same path.
    QString Exe(const std::string& relative) const {
        const std::filesystem::path path = apps.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        if (!std::filesystem::exists(path)) apps.Write(relative, "#!/bin/sh\n");
        return QString::fromStdString(path.string());
    }
    // The common stem of an executable's two files in `runtime`: callers append ".lock" or
    // ".socket" to it.
    std::string Base(const QString& exe) const {
        return (runtime.Path() / InstanceName(exe).toStdString()).string();
    }

    // A start of `exe` in a thread of its own, as another process would make it, while this
    // thread runs the event loop of the notifier it may hand over to.
    Claim StartElsewhere(const QString& exe) {
        // Atomic because the starting thread sets it while this one polls it. `claim` can stay
        // plain, as it is read only after the join.
        std::atomic<bool> done = false;
        Claim claim = Claim::NoAnswer;
        std::thread start([&] {
            // Built, used and destroyed in the starting thread, so this Qt object never crosses
            // threads.
            SingleInstance later(exe, Folder());
            claim = later.ClaimInstance();
            done = true;
        });
        // Joining straight away would block this thread's event loop, and the first instance could
        // then not answer the start that is being waited for.
        const bool ended = WaitUntil([&] { return done.load(); });
        // Joined even when the wait ran out: the thread writes to locals of this function through
        // references, so it must have ended before they go.
        start.join();
        EXPECT_TRUE(ended);
        return claim;
    }

    TempDir runtime;
    TempDir apps;
};

TEST_F(SingleInstanceTest, LaterStartsOfTheSameExecutableHandOverToTheFirst) {
    const QString exe = Exe("Vistela");
    SingleInstance first(exe, Folder());
    ASSERT_EQ(first.ClaimInstance(), Claim::First);
    QSignalSpy secondStarts(&first, &SingleInstance::secondStart);

    EXPECT_EQ(StartElsewhere(exe), Claim::HandedOver);
    // The later start may return before this thread has handled its request, so the signal is
    // waited for. The count runs on from 1 to 2, which shows that the first instance keeps
    // answering after one hand-over.
    EXPECT_TRUE(WaitUntil([&] { return secondStarts.count() == 1; }));
    EXPECT_EQ(StartElsewhere(exe), Claim::HandedOver);
    EXPECT_TRUE(WaitUntil([&] { return secondStarts.count() == 2; }));
}

TEST_F(SingleInstanceTest, OnlyTheSameResolvedPathIsTheSameNotifier) {
    const QString exe = Exe("a/Vistela");
    SingleInstance first(exe, Folder());
    ASSERT_EQ(first.ClaimInstance(), Claim::First);
    // The link needs no file creation of its own target, because `Exe` above has already written
    // "a/Vistela".
    std::filesystem::create_symlink(exe.toStdString(), apps.Path() / "link-to-Vistela");

    const struct {
        const char* name;
        QString path;
        Claim claim;
    } rows[] = {
        {"another name in the same folder", Exe("a/Meteo"), Claim::First},
        {"the same name in another folder", Exe("b/Vistela"), Claim::First},
        {"the name in other letter case", Exe("a/vistela"), Claim::First},
        {"a link to the same file", QString::fromStdString(apps / "link-to-Vistela"),
         Claim::HandedOver},
        {"the same file by a longer path", QString::fromStdString(apps / "a/../a/Vistela"),
         Claim::HandedOver},
    };
    // Each of the others keeps running while the next row starts.
    std::vector<std::unique_ptr<SingleInstance>> others;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A start expected to be first needs no answer from anyone and can claim in this thread.
        // One expected to hand over must run elsewhere, since `first` answers from this thread's
        // event loop.
        if (row.claim == Claim::First) {
            others.push_back(std::make_unique<SingleInstance>(row.path, Folder()));
            EXPECT_EQ(others.back()->ClaimInstance(), Claim::First);
        } else {
            EXPECT_EQ(StartElsewhere(row.path), Claim::HandedOver);
        }
    }
}

// A child process takes the lock of `exe` and leaves a socket file nobody listens on, then
// waits to be killed; `Hold` returns once it holds them.
class Holder {
public:
    // Returns only after the child has reported over the pipe or ended. If the pipe or the fork
    // fails, `pid_` is not positive and `held_` stays false, so `Held` tells the test and `Kill`
    // does nothing.
    explicit Holder(const std::string& base) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Taken after the fork, so the lock belongs to the child and its death ends the hold.
            InstanceLock lock;
            const bool held = lock.TryLock(base + ".lock");
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string socketPath = base + ".socket";
            // `copy` adds no terminating zero. The address was zeroed and the last byte is left
            // out of the copy, so the path stays terminated: on Linux at most 107 of the 108 bytes
            // are filled.
            socketPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
            // Holding means both: the lock, and the socket's place taken.
            const bool bound =
                bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
            const char byte = held && bound ? 'y' : 'n';
            // `_exit` ends the child without running the exit handlers it inherited from the test
            // program. After a successful write it pauses for good and never returns into the
            // test's code.
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            while (true) pause();
        }
        // The parent's copy of the write end must go before the read. Otherwise a child that died
        // without writing would leave the read waiting forever instead of giving end of file.
        close(ready[1]);
        char byte = 'n';
        held_ = read(ready[0], &byte, 1) == 1 && byte == 'y';
        close(ready[0]);
    }
    ~Holder() { Kill(); }
    bool Held() const { return held_; }
    // SIGKILL can't be caught, so the child cleans up nothing and its socket file stays. Waiting
    // for it means that it is really gone on return. Resetting `pid_` makes the destructor
    // harmless after an explicit call, when the number might already belong to another process.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST_F(SingleInstanceTest, AKilledNotifierLeavesNothingThatBlocksTheNextStart) {
    const QString exe = Exe("Vistela");
    Holder holder(Base(exe));
    ASSERT_TRUE(holder.Held());
    holder.Kill();
    // Checks the starting condition: without the leftover socket file, the claim below would prove
    // nothing about replacing it.
    ASSERT_TRUE(std::filesystem::exists(Base(exe) + ".socket"));

    SingleInstance next(exe, Folder());
    ASSERT_EQ(next.ClaimInstance(), Claim::First);
    // It listens in place of the dead one's socket.
    QSignalSpy secondStarts(&next, &SingleInstance::secondStart);
    EXPECT_EQ(StartElsewhere(exe), Claim::HandedOver);
    EXPECT_TRUE(WaitUntil([&] { return secondStarts.count() == 1; }));
}

TEST_F(SingleInstanceTest, AHolderThatNeverAnswersIsNotJoinedByASecondNotifier) {
    const QString exe = Exe("Vistela");
    Holder holder(Base(exe));
    ASSERT_TRUE(holder.Held());
    // `holder` lives to the end of the test, so the lock stays taken while this start looks for an
    // answer.
    SingleInstance later(exe, Folder());
    ::testing::internal::CaptureStderr();
    const std::optional<int> exitCode = HandOverToRunningInstance(later, "fr", "Meteo");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(said,
              "Meteo est déjà lancé pour cet utilisateur mais ne répond pas ; ce lancement "
              "s'arrête.\n");
}

TEST_F(SingleInstanceTest, OnlyAShowRequestBringsTheWindowUp) {
    const QString exe = Exe("Vistela");
    SingleInstance first(exe, Folder());
    ASSERT_EQ(first.ClaimInstance(), Claim::First);
    QSignalSpy secondStarts(&first, &SingleInstance::secondStart);
    // One complete line that is not the request, and 200 bytes without any line end.
    for (const QByteArray& junk : {QByteArray("hello\n"), QByteArray(200, 'x')}) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(Base(exe) + ".socket"));
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(junk);
        socket.flush();
        // The wait also runs the event loop in which `first` reads the bytes and closes the
        // connection. The count after the loop is therefore taken once both clients have been
        // dropped.
        EXPECT_TRUE(WaitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
    }
    EXPECT_EQ(secondStarts.count(), 0);
}

TEST_F(SingleInstanceTest, ClientsThatSayNothingAreDroppedAndALaterStartStillGetsThrough) {
    const QString exe = Exe("Vistela");
    SingleInstance first(exe, Folder());
    ASSERT_EQ(first.ClaimInstance(), Claim::First);
    QSignalSpy secondStarts(&first, &SingleInstance::secondStart);
    // Far more idle clients than may wait at a time.
    constexpr int kIdle = 3 * SingleInstance::kMostWaiting;
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    // The clients stay in `idle`, so a socket counted as unconnected was closed from the other
    // side and not by its own destruction.
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(QString::fromStdString(Base(exe) + ".socket"));
        ASSERT_TRUE(idle.back()->waitForConnected(5000));
    }
    const auto dropped = [&] {
        return std::count_if(idle.begin(), idle.end(), [](const auto& socket) {
            return socket->state() == QLocalSocket::UnconnectedState;
        });
    };
    // Those beyond the limit go at once, the others once their time is up.
    EXPECT_TRUE(WaitUntil([&] { return dropped() >= kIdle - SingleInstance::kMostWaiting; }));
    // Up to `kMostWaiting` idle clients may still be connected here, so this start has to get
    // through beside them. The second one, below, comes after all of them have gone.
    EXPECT_EQ(StartElsewhere(exe), Claim::HandedOver);
    EXPECT_TRUE(WaitUntil([&] { return dropped() == kIdle; }));
    EXPECT_EQ(StartElsewhere(exe), Claim::HandedOver);
    // Exactly the two real starts are counted: none of the idle connections raised the signal.
    EXPECT_TRUE(WaitUntil([&] { return secondStarts.count() == 2; }));
}

// What may be at the place of the lock or the socket, and what the start says of it.
TEST_F(SingleInstanceTest, SomethingElseAtTheLocksPlaceIsNamedNotTakenForANotifier) {
    const struct {
        const char* name;
        const char* suffix;  // of the lock or the socket
        // A plain function pointer is enough, as none of the lambdas captures anything.
        // `elsewhere` matters only to the row that makes a link.
        void (*make)(const std::string& path, const std::string& elsewhere);
        SingleInstance::Obstacle obstacle;
        const char* said;
    } rows[] = {
        {"a folder at the lock", ".lock",
         [](const std::string& path, const std::string&) {
             std::filesystem::create_directory(path);
         },
         SingleInstance::Obstacle::Folder, "a folder is in the place of its lock"},
        {"a link at the lock", ".lock",
         [](const std::string& path, const std::string& elsewhere) {
             // Nothing exists at `elsewhere`, so the link dangles. Opening it with creation
             // allowed and links followed would make the target, which the last check of the loop
             // looks for.
             std::filesystem::create_symlink(elsewhere, path);
         },
         SingleInstance::Obstacle::Link, "a symbolic link is in the place of its lock"},
        {"a pipe at the lock", ".lock",
         [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0600); },
         SingleInstance::Obstacle::Special, "a special file"},
        {"a folder at the socket", ".socket",
         [](const std::string& path, const std::string&) {
             std::filesystem::create_directory(path);
         },
         SingleInstance::Obstacle::Folder, "a folder is in the place of its lock"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, because the executable and so the instance name stay the
        // same: an obstacle from the row before would otherwise still be in the way.
        TempDir folder;
        const QString exe = Exe("Vistela");
        // The same stem as `Base` builds, but in this row's folder, with the row's suffix added.
        const std::string path =
            (folder.Path() / InstanceName(exe).toStdString()).string() + row.suffix;
        row.make(path, apps / "elsewhere");
        SingleInstance start(exe, QString::fromStdString(folder.Path().string()));
        ::testing::internal::CaptureStderr();
        const std::optional<int> exitCode = HandOverToRunningInstance(start, "en", "Meteo");
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(start.InTheWay(), row.obstacle);
        EXPECT_NE(said.find("Meteo cannot start: "), std::string::npos) << said;
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        EXPECT_NE(said.find(path), std::string::npos) << said;
        // An obstacle must not be reported as a running notifier, although both cases end with
        // exit code 1.
        EXPECT_EQ(said.find("already runs"), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(apps / "elsewhere"));  // nothing made through a link
    }
}

}  // namespace
}  // namespace vistela
