// Weighted vertex lists whose bone counts or bone indices are far outside
// int: the reader turned them into ints before checking them, which is
// undefined. They must be refused with the usual error, while whole, in-range
// values still read.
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
