// The winding road of the world-map segments and the spots of its level buttons.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

namespace art {

struct MapSpot {
    int level = 0; // 1-based within the segment, counted from the bottom
    double x = 0;  // picture pixels from the left
    double y = 0;  // picture pixels from the top
};

// x(y) is a whole number of sine waves over the segment height, so the road
// leaves the top edge where it enters the bottom edge of the next segment.
struct MapPath {
    double centre = 360;
    double amplitude = 200;
    int waves = 2;
    int levels = 14;

    static MapPath fromJson(const nlohmann::json &p)
    {
        MapPath m;
        const auto path = p.find("road");
        if (path == p.end() || !path->is_object()) return m;
        if (path->contains("centre") && (*path)["centre"].is_number()) m.centre = (*path)["centre"].get<double>();
        if (path->contains("amplitude") && (*path)["amplitude"].is_number()) m.amplitude = (*path)["amplitude"].get<double>();
        if (path->contains("waves") && (*path)["waves"].is_number_integer()) m.waves = (*path)["waves"].get<int>();
        if (path->contains("levels") && (*path)["levels"].is_number_integer()) m.levels = (*path)["levels"].get<int>();
        return m;
    }

    double xAt(double y, double height) const
    {
        return centre + amplitude * std::sin(2 * 3.14159265358979323846 * waves * y / height);
    }

    std::vector<MapSpot> spots(double height) const
    {
        std::vector<MapSpot> out;
        for (int i = 0; i < levels; ++i) {
            const double y = height - (i + 0.5) * height / levels;
            out.push_back({i + 1, xAt(y, height), y});
        }
        return out;
    }
};

} // namespace art
