// Damaged skeleton files found by fuzzing: numbers that do not fit the type
// they are read into must be refused with an error, not converted.
#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine::skeleton;

namespace {

// One bone, one slot, one bounding box of one vertex with the given list.
std::string skeletonWithBox(const std::string& vertices) {
    return R"({"skeleton":{"spine":"3.7.90"},"bones":[{"name":"root"}],)"
           R"("slots":[{"name":"s","bone":"root","attachment":"bb"}],)"
           R"("skins":{"default":{"s":{"bb":{"type":"boundingbox","vertexCount":1,"vertices":)" +
           vertices + "}}}}}";
}

}  // namespace

// Weighted vertex lists whose bone counts or bone indices are far outside
// int were turned into ints before being checked, which is undefined.
TEST(SkeletonJsonFuzzRegression, WeightedVertexValuesOutsideIntAreRefused) {
    struct Case {
        const char* vertices;
        const char* error;
    };
    const Case cases[] = {
        {"[1e30, 0, 0, 0, 1]", "bad weighted vertex list"},
        {"[-1e30, 0, 0, 0, 1]", "bad weighted vertex list"},
        {"[1.5, 0, 0, 0, 1]", "bad weighted vertex list"},
        {"[1, 3e9, 0, 0, 1]", "missing bone"},
        {"[1, -3e9, 0, 0, 1]", "missing bone"},
        {"[1, 1, 0, 0, 1]", "missing bone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        std::string error;
        EXPECT_EQ(SkeletonJson(nullptr).readSkeletonData(skeletonWithBox(c.vertices), &error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(SkeletonJsonFuzzRegression, WholeInRangeWeightedVertexStillReads) {
    std::string error;
    const auto data = SkeletonJson(nullptr).readSkeletonData(skeletonWithBox("[1, 0, 2, 3, 1]"), &error);
    ASSERT_NE(data, nullptr) << error;
    const auto* box = dynamic_cast<const VertexAttachment*>(data->findSkin("default")->getAttachment(0, "bb"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->bones, (std::vector<int>{1, 0}));
    EXPECT_EQ(box->vertices, (std::vector<float>{2.0f, 3.0f, 1.0f}));
}

// Numbers beyond float's range became infinities; a colour curve with such
// handles then gave NaN colours, whose conversion to bytes in the drawing is
// undefined. The reader refuses them wherever a number is read.
TEST(SkeletonJsonFuzzRegression, NumbersBeyondFloatAreRefused) {
    const std::string bones = R"("bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}])";
    const std::string cases[] = {
        R"({"skeleton":{"spine":"3.7.90"},"bones":[{"name":"root","x":1e39}]})",
        R"({"skeleton":{"spine":"3.7.90"},"bones":[{"name":"root","rotation":-1e300}]})",
        skeletonWithBox("[1e39, 0]"),
        R"({"skeleton":{"spine":"4.2.22"},)" + bones +
            R"(,"animations":{"a":{"slots":{"s":{"rgba":[{"time":0,"color":"ffffffff",)"
            R"("curve":[0,1e39,1,-1e39,0,1e39,1,-1e39,0,1e39,1,-1e39,0,1e39,1,-1e39]},)"
            R"({"time":1,"color":"00000000"}]}}}}})",
        R"({"skeleton":{"spine":"3.7.90"},)" + bones +
            R"(,"animations":{"a":{"bones":{"root":{"rotate":[{"time":0,"angle":0,"curve":1e39},{"time":1}]}}}}})",
    };
    for (const std::string& json : cases) {
        SCOPED_TRACE(json);
        std::string error;
        EXPECT_EQ(SkeletonJson(nullptr).readSkeletonData(json, &error), nullptr);
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_NE(SkeletonJson(nullptr).readSkeletonData(
                  R"({"skeleton":{"spine":"3.7.90"},"bones":[{"name":"root","x":3.4e38}]})", &error),
              nullptr)
        << error;
}

// A bounding box's vertex count was doubled in int before any check.
TEST(SkeletonJsonFuzzRegression, BoundingBoxVertexCountIsBounded) {
    const std::string json = R"({"skeleton":{"spine":"3.7.90"},"bones":[{"name":"root"}],)"
                             R"("slots":[{"name":"s","bone":"root","attachment":"bb"}],)"
                             R"("skins":{"default":{"s":{"bb":{"type":"boundingbox","vertexCount":1500000000,)"
                             R"("vertices":[]}}}}})";
    std::string error;
    EXPECT_EQ(SkeletonJson(nullptr).readSkeletonData(json, &error), nullptr);
    EXPECT_NE(error.find("too many vertices"), std::string::npos) << error;
}

// A draw-order offset near the top of int overflowed when added to the slot.
TEST(SkeletonJsonFuzzRegression, DrawOrderOffsetNearIntMaxIsRefused) {
    const std::string json = R"({"skeleton":{"spine":"3.7.90"},"bones":[{"name":"root"}],)"
                             R"("slots":[{"name":"a","bone":"root"},{"name":"b","bone":"root"}],)"
                             R"("animations":{"x":{"drawOrder":[{"time":0,"offsets":[{"slot":"b","offset":2147483647}]}]}}})";
    std::string error;
    EXPECT_EQ(SkeletonJson(nullptr).readSkeletonData(json, &error), nullptr);
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}
