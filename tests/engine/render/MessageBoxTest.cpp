/*
 * Checks that a message box becomes one log line, title in brackets before the text, both with no
 * renderer and with NullRenderBackend.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/headless/NullRenderBackend.h"
#include "engine/ui/MessageBox.h"
#include "support/HeadlessEngine.h"

namespace {

class MessageBoxTest : public HeadlessEngine {};

TEST_F(MessageBoxTest, BackendsWithoutAScreenWriteOneLogLine) {
    std::vector<std::string> lines;
    auto old = engine::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    engine::MessageBox("five lives max", "Lives");  // no renderer at all
    engine::NullRenderBackend none;
    director()->setRenderer(&none);
    engine::MessageBox("again", "Info");
    director()->setRenderer(nullptr);
    // The capturing sink refers to a local vector, so the old sink returns before that vector goes
    // away.
    engine::Log::setSink(std::move(old));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "MESSAGEBOX: [Lives] five lives max");
    EXPECT_EQ(lines[1], "MESSAGEBOX: [Info] again");
}

}  // namespace
