// Putting a number or a time into a localised text: only the first "%d" or
// "%s" is replaced, and nothing in a translation is read as a format.
#include <gtest/gtest.h>

#include "text/I18NEngine.h"

namespace {

using TAVO_GAME_LIB::I18NEngine;

TEST(I18NFill, TheFirstPlaceholderTakesTheValueAndAnyOtherPercentStaysText) {
    const struct {
        const char* text;
        const char* value;
        const char* expected;
    } cases[] = {
        {"Level %d complete!", "6", "Level 6 complete!"},
        {"Next life in %s", "07:57", "Next life in 07:57"},
        {"%d", "1700", "1700"},
        {"No number here", "3", "No number here"},
        {"100% done, level %d", "4", "100% done, level 4"},
        {"%d and %d", "1", "1 and %d"},
        {"%s%n%x", "%n", "%n%n%x"},  // the value goes in as it is, never read as a format
        {"ends in %", "9", "ends in %"},
        {"", "5", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(I18NEngine::fill(c.text, c.value), c.expected) << c.text;
}

}  // namespace
