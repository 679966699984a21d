/*
 * Feeds text elements into a rich text node and checks the labels, called runs, that layout makes
 * from them: their order, position, colour and opacity, and the line breaks. Most tests call
 * formatText() themselves before they look at the runs; the last one leaves that to the visit
 * during a step. Expected sizes come from the labels or from an earlier layout, so no font metrics
 * are written down.
 */
#include <gtest/gtest.h>

#include "TextFixture.h"
#include "engine/platform/headless/NullRenderBackend.h"
#include "engine/text/Label.h"
#include "engine/text/RichText.h"

namespace {

using namespace engine;

class RichTextTest : public TextFixture {
protected:
    // Uses the fixture's font at size 30. Labels compared with these runs must have the same font
    // and size.
    RichElementText* text(const std::string& s, const Color3B& c = Color3B::WHITE, uint8_t opacity = 255) {
        return RichElementText::create(0, c, opacity, s, font, 30);
    }
};

TEST_F(RichTextTest, ElementsRunLeftToRightAtTheirNaturalSize) {
    RichText* r = RichText::create();
    r->pushBackElement(text("ab"));
    r->pushBackElement(text("cd", Color3B(255, 0, 0)));
    r->pushBackElement(text("", Color3B(0, 255, 0)));  // an empty final element adds nothing
    r->formatText();
    // Three elements give only two runs, since the empty one gets no label.
    ASSERT_EQ(r->getRuns().size(), 2u);
    Label* white = r->getRuns()[0];
    Label* red = r->getRuns()[1];
    EXPECT_EQ(white->getString(), "ab");
    EXPECT_EQ(red->getTextColor(), Color4B(255, 0, 0, 255));
    // The second run starts exactly where the first one ends, with no gap added between elements.
    EXPECT_FLOAT_EQ(red->getPositionX(), white->getContentSize().width);
    EXPECT_EQ(white->getPositionY(), red->getPositionY());
    EXPECT_EQ(r->getLineCount(), 1);
    EXPECT_FLOAT_EQ(r->getContentSize().width, white->getContentSize().width + red->getContentSize().width);
    EXPECT_FLOAT_EQ(r->getContentSize().height, white->getLineHeight());
}

TEST_F(RichTextTest, OpacityOfAnElementAndOfTheNodeMultiply) {
    RichText* r = RichText::create();
    r->pushBackElement(text("A", Color3B::WHITE, 128));
    scene()->addChild(r);
    r->formatText();
    ASSERT_EQ(r->getRuns().size(), 1u);
    EXPECT_EQ(r->getRuns()[0]->getDisplayedOpacity(), 128);
    r->setOpacity(128);
    // 128 * 128 / 255 is about 64.3, shown as 64. The change reaches runs that already exist,
    // without another formatText().
    EXPECT_EQ(r->getRuns()[0]->getDisplayedOpacity(), 64);
}

TEST_F(RichTextTest, WrapsAtTheWidthWhenNotAdaptingToContent) {
    RichText* r = RichText::create();
    r->pushBackElement(text("one two three "));
    r->pushBackElement(text("four five six seven", Color3B(0, 255, 0)));
    r->formatText();
    // First laid out on one line to learn its full width; a box a third as wide should then need
    // three lines or more.
    const Size natural = r->getContentSize();
    ASSERT_EQ(r->getLineCount(), 1);
    const float box = natural.width / 3.0f;
    // While this is on, the content size follows the text. Switched off, the given width becomes
    // the wrapping limit, and layout still replaces the height with line count times line height.
    r->ignoreContentAdaptWithSize(false);
    r->setContentSize(Size(std::min(natural.width, box), natural.height));
    r->formatText();
    EXPECT_GE(r->getLineCount(), 3);
    EXPECT_FLOAT_EQ(r->getContentSize().width, box);
    EXPECT_FLOAT_EQ(r->getContentSize().height, r->getLineCount() * natural.height);
    for (Label* run : r->getRuns()) {
        SCOPED_TRACE(run->getString());
        // Spaces at the end of a run may hang over the edge of the box, so only the visible part
        // is measured.
        std::string visible = run->getString();
        while (!visible.empty() && visible.back() == ' ') visible.pop_back();
        Label* probe = Label::createWithTTF(visible, font, 30);
        EXPECT_LE(run->getPositionX() + probe->getContentSize().width, box + 0.5f);
        EXPECT_GE(run->getPositionY(), 0.0f);
    }
    // Forced breaks split lines too.
    RichText* lines = RichText::create();
    lines->pushBackElement(text("a\nb"));
    lines->formatText();
    EXPECT_EQ(lines->getLineCount(), 2);
}

TEST_F(RichTextTest, LaysOutBeforeDrawingWithoutAnExplicitCall) {
    RichText* r = RichText::create();
    r->pushBackElement(text("hi"));
    scene()->addChild(r);
    engine::NullRenderBackend none;
    // The backend lives on the stack and the director keeps a pointer to it, so it is detached
    // again right after the step.
    director()->setRenderer(&none);
    step(1);  // a backend that draws nothing still visits, and that lays out
    director()->setRenderer(nullptr);
    EXPECT_EQ(r->getRuns().size(), 1u);
    EXPECT_GT(r->getContentSize().width, 0.0f);
}

}  // namespace
