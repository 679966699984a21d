/*
 * Checks the action templates that a singleton manager reads from XML: which definition of a name
 * wins, which children of a sequence count, and what unknown names and broken files give. Most
 * tests go through loadText, which writes a temporary file and loads it, and then inspect the
 * created action's class and duration. The last test instead runs created actions on nodes of a
 * headless scene. The manager outlives a single test, so both fixtures destroy it on teardown.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/KeluActionManager.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Node.h"
#include "support/HeadlessEngine.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

using TAVO_GAME_LIB::KeluActionManager;

namespace {

// Each entry exercises a rule of the reader: UIdown is defined twice and first holds two top-level
// actions, UIup mixes element names and an unknown type, and the spawn's children use the
// attributes kind and t where others use type and time.
const char* const kTemplates = R"(<?xml version="1.0" encoding="utf-8"?>
<actions>
  <key>UIdown</key>
  <def>
    <action type="moveby" time="0.4" x="0" y="-450"/>
    <action type="scaleto" time="2.5" x="3" y="3"/>
  </def>
  <key>UIup</key>
  <def>
    <action type="sequence">
      <note kind="delay" t="5"/>
      <comment kind="delay" t="7"/>
      <action type="scaleby" time="0.1" x="1.1" y="1.1"/>
      <extra kind="rotateby" t="0.2" a="90"/>
      <action type="bogus" time="9"/>
      <action type="delay" time="0.3"/>
    </action>
  </def>
  <key>UIdown</key>
  <def><action type="delay" time="8"/></def>
  <key>both</key>
  <def>
    <action type="spawn">
      <action kind="rotateto" t="0.5" angle="45"/>
      <action kind="moveto" t="1.5" x="10" y="20"/>
    </action>
  </def>
  <key>empty</key>
  <def><nothing/></def>
</actions>
)";

class KeluActionManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and the same string
        // holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "bubbles-actions-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        // The sink captures this fixture, so TearDown must put the old one back before the fixture
        // is gone.
        _oldSink = engine::Log::setSink([this](const std::string& l) { _log.push_back(l); });
    }
    void TearDown() override {
        // The manager and the pooled actions go while the capturing sink is still installed, so
        // anything they log lands in _log.
        KeluActionManager::destoryInstance();
        engine::AutoreleasePool::getInstance()->clear();
        engine::Log::setSink(_oldSink);
        std::error_code ec;
        // The overload with an error code keeps a failed clean-up from throwing out of the
        // teardown.
        std::filesystem::remove_all(_dir, ec);
    }

    // Every call overwrites the same file and loads it into the same instance, so a pointer from
    // an earlier call stays usable and a second call tests reloading.
    KeluActionManager* loadText(const std::string& text) {
        const std::string path = _dir + "/actionConfig.xml";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        // Closing flushes the buffered text; the manager opens the file by its path and must find
        // it complete.
        std::fclose(f);
        KeluActionManager* m = KeluActionManager::getInstance();
        m->load(path.c_str());
        return m;
    }

    // Matches any part of a line, so callers can look for a bare template name.
    bool logged(const std::string& line) const {
        for (const auto& l : _log)
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    std::string _dir;
    std::vector<std::string> _log;
    engine::Log::Sink _oldSink;
};

}  // namespace

TEST_F(KeluActionManagerTest, FirstTopLevelActionAndFirstDefinitionCount) {
    KeluActionManager* m = loadText(kTemplates);
    EXPECT_TRUE(logged("<<<<<<<<<<<<succ>>>>>>>>>>>>>>>"));
    EXPECT_TRUE(logged("<<<<<<<<<<<<UIdown>>>>>>>>>>>>>>>"));
    auto* a = dynamic_cast<engine::MoveBy*>(m->createActionWithName("UIdown"));
    ASSERT_NE(a, nullptr);  // not the scale, not the later 8 s delay
    EXPECT_FLOAT_EQ(a->getDuration(), 0.4f);
    // The cast to MoveBy would also accept a class derived from it, so an absolute move is ruled
    // out separately.
    EXPECT_EQ(dynamic_cast<engine::MoveTo*>(a), nullptr);
}

TEST_F(KeluActionManagerTest, SequenceStartsAtItsFirstActionChild) {
    KeluActionManager* m = loadText(kTemplates);
    auto* seq = dynamic_cast<engine::Sequence*>(m->createActionWithName("UIup"));
    ASSERT_NE(seq, nullptr);
    // The two delays before the first `action` child are skipped; the rotate
    // after it counts whatever its element name; the unknown kind is dropped.
    const auto& steps = seq->getActions();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NE(dynamic_cast<engine::ScaleBy*>(steps[0]), nullptr);
    EXPECT_NE(dynamic_cast<engine::RotateBy*>(steps[1]), nullptr);
    EXPECT_NE(dynamic_cast<engine::DelayTime*>(steps[2]), nullptr);
    // The sum of 0.6 s is a second check on the selection: the skipped delays of 5 and 7 s or the
    // unknown action's 9 s would show up here.
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.1f + 0.2f + 0.3f);
}

TEST_F(KeluActionManagerTest, SpawnAndFreshActionsPerRequest) {
    KeluActionManager* m = loadText(kTemplates);
    engine::FiniteTimeAction* first = m->createActionWithName("both");
    engine::FiniteTimeAction* second = m->createActionWithName("both");
    ASSERT_NE(dynamic_cast<engine::Spawn*>(first), nullptr);
    // Both actions are still alive at this point, so different addresses really mean separate
    // objects.
    EXPECT_NE(first, second);
    // Spawned actions run side by side, so the longest child sets the duration: 1.5 s out of 0.5
    // and 1.5.
    EXPECT_FLOAT_EQ(first->getDuration(), 1.5f);
}

TEST_F(KeluActionManagerTest, UnknownAndEmptyTemplatesGiveNoAction) {
    KeluActionManager* m = loadText(kTemplates);
    EXPECT_EQ(m->createActionWithName("songguofly"), nullptr);
    EXPECT_TRUE(logged("songguofly"));
    EXPECT_EQ(m->createActionWithName("empty"), nullptr);
    EXPECT_EQ(m->createActionWithName(nullptr), nullptr);
}

TEST_F(KeluActionManagerTest, ParseErrorLeavesNoTemplates) {
    KeluActionManager* m = loadText(kTemplates);
    // Proves that the template was there, so its absence below is the work of the failed load.
    ASSERT_TRUE(m->hasTemplate("UIup"));
    // Makes front() the first line logged by the second load.
    _log.clear();
    loadText("<actions><key>UIup</key><def>");
    EXPECT_FALSE(m->hasTemplate("UIup"));
    EXPECT_EQ(m->createActionWithName("UIup"), nullptr);
    ASSERT_FALSE(_log.empty());
    // rfind with position 0 is a test for the beginning of the line: a parse error is logged in
    // the same angle brackets as a success, but without "succ".
    EXPECT_EQ(_log.front().rfind("<<<<<<<<<<<<", 0), 0u);
    EXPECT_EQ(_log.front().find("succ"), std::string::npos);

    loadText("");
    EXPECT_FALSE(m->hasTemplate("UIup"));
}

namespace {

class KeluActionRunTest : public HeadlessEngine {
protected:
    void TearDown() override {
        KeluActionManager::destoryInstance();
        HeadlessEngine::TearDown();
    }
};

}  // namespace

TEST_F(KeluActionRunTest, OneTemplateRunsOnSeveralNodesAtOnce) {
    engine::FileUtils::getInstance()->setFileSource(nullptr);
    std::string pattern = (std::filesystem::temp_directory_path() / "bubbles-actions-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/actionConfig.xml";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(kTemplates, f);
    std::fclose(f);
    const engine::Log::Sink old = engine::Log::setSink([](const std::string&) {});
    KeluActionManager::getInstance()->load(path.c_str());
    engine::Log::setSink(old);
    // The templates are held in memory once loaded, so the file can go before any action is
    // created.
    std::filesystem::remove_all(pattern);

    engine::Node* a = engine::Node::create();
    engine::Node* b = engine::Node::create();
    b->setPosition(engine::Vec2(100, 500));
    scene()->addChild(a);
    scene()->addChild(b);
    a->runAction(KeluActionManager::getInstance()->createActionWithName("UIdown"));
    b->runAction(KeluActionManager::getInstance()->createActionWithName("UIdown"));
    step(30);  // 0.4 s and a few frames more
    EXPECT_EQ(a->getPosition(), engine::Vec2(0, -450));
    // The move is relative to where each node started: 500 - 450 = 50 here, 0 - 450 = -450 for the
    // other, so the two actions share no start position.
    EXPECT_EQ(b->getPosition(), engine::Vec2(100, 50));
    EXPECT_EQ(a->getScale(), 1.0f);  // the second top-level action did not run
}
