// SPDX-License-Identifier: MIT
// The viewer channel between real processes, started as the resident starts its viewer: the
// bytes go both ways whole, only a process handed the channel by its parent is the viewer,
// the viewer ends with the resident, and what the viewer started ends with its group.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "common/platform/ViewerChannel.h"
#include "support/ProcessStart.h"
#include "support/TempDir.h"

namespace vistela {
namespace {

using testing::Ended;
using testing::ExitStatus;
using testing::Kill;
using testing::StartProcess;

const std::string kPeer = VISTELA_CHANNEL_PEER;

// Reads one line from the channel.
std::string ReadLine(sys::ChannelHandle end) {
    std::string line;
    char c = 0;
    while (sys::ReadChannel(end, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

void SetVariable(const std::string& value) {
#ifdef _WIN32
    _putenv_s(sys::ViewerChannelVariable(), value.c_str());
#else
    setenv(sys::ViewerChannelVariable(), value.c_str(), 1);
#endif
}

void ClearVariable() {
#ifdef _WIN32
    _putenv_s(sys::ViewerChannelVariable(), "");
#else
    unsetenv(sys::ViewerChannelVariable());
#endif
}

TEST(ViewerChannel, CarriesBytesBothWaysWholeAndTellsTheEnd) {
    const auto pair = sys::OpenViewerChannel();
    ASSERT_TRUE(pair);
    const long viewer = StartProcess(kPeer, {"echo"}, pair->viewer);
    sys::CloseChannel(pair->viewer);
    ASSERT_NE(viewer, 0);

    // More than any pipe buffer holds, every byte value, sent while the answer is read.
    std::string sent(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 % 251);
    std::thread writer(
        [&] { EXPECT_TRUE(sys::WriteChannel(pair->resident, sent.data(), sent.size())); });
    std::string received;
    char buffer[65536];
    while (received.size() < sent.size()) {
        const long got = sys::ReadChannel(pair->resident, buffer, sizeof buffer);
        ASSERT_GT(got, 0);
        received.append(buffer, static_cast<std::size_t>(got));
    }
    writer.join();
    EXPECT_TRUE(received == sent);

    // Our end closing is the viewer's end of input; it then ends well.
    sys::CloseChannel(pair->resident);
    EXPECT_EQ(ExitStatus(viewer), 0);
}

TEST(ViewerChannel, OnlyAProcessHandedTheChannelByItsParentIsTheViewer) {
    // An entry without the channel behind it: a value a real start would give, one that names
    // nothing, and nonsense.
    const auto pair = sys::OpenViewerChannel();
    ASSERT_TRUE(pair);
    for (const std::string& value : {sys::ViewerChannelValue(pair->viewer), std::string("0"),
                                     std::string("12x"), std::string("-1")}) {
        SCOPED_TRACE(value);
        SetVariable(value);
        const long started = StartProcess(kPeer, {"echo"});
        ClearVariable();
        ASSERT_NE(started, 0);
        EXPECT_EQ(ExitStatus(started), 3);
    }
    sys::CloseChannel(pair->viewer);
    sys::CloseChannel(pair->resident);
}

TEST(ViewerChannel, TheViewerEndsWhenTheResidentEnds) {
    testing::TempDir dir;
    const std::string told = dir / "viewer.pid";
    const long resident = StartProcess(kPeer, {"resident", told});
    ASSERT_NE(resident, 0);
    long viewer = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (viewer == 0 && std::chrono::steady_clock::now() < deadline) {
        std::ifstream(told) >> viewer;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GT(viewer, 0) << "the resident started no viewer";
    // The viewer runs, and keeps running while the resident does.
    EXPECT_FALSE(Ended(viewer, std::chrono::milliseconds(300)));

    Kill(resident);
    EXPECT_TRUE(Ended(resident));
    EXPECT_TRUE(Ended(viewer)) << "the viewer outlived its resident";
}

TEST(ViewerChannel, WhatTheViewerStartedEndsWithItsGroup) {
    const auto pair = sys::OpenViewerChannel();
    ASSERT_TRUE(pair);
    const long viewer = StartProcess(kPeer, {"helper"}, pair->viewer);
    sys::CloseChannel(pair->viewer);
    ASSERT_NE(viewer, 0);
    const long helper = std::atol(ReadLine(pair->resident).c_str());
    ASSERT_GT(helper, 0);
    EXPECT_FALSE(Ended(helper, std::chrono::milliseconds(300)));

    // The viewer gone first, as when it ends on its own; its helper is still there to end.
    Kill(viewer);
    EXPECT_TRUE(Ended(viewer));
    sys::EndViewerGroup(viewer);
    EXPECT_TRUE(Ended(helper)) << "the viewer's helper outlived its group";
    sys::CloseChannel(pair->resident);
}

}  // namespace
}  // namespace vistela
