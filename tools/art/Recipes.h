// The drawing recipes that pictures.json names in its "draw" field.
#pragma once

#include "Canvas.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>

namespace art {

// A recipe paints one picture on a cleared canvas of the listed size; its
// parameters are the picture's entry in the list.
using Recipe = std::function<void(Canvas &, const nlohmann::json &)>;

void addBubbleRecipes(std::map<std::string, Recipe> &out);
void addInterfaceRecipes(std::map<std::string, Recipe> &out);
void addSceneryRecipes(std::map<std::string, Recipe> &out);

// Typed parameter reads with defaults: a missing or mistyped value never aborts a run.
std::string paramString(const nlohmann::json &p, const char *key, const std::string &fallback);
double paramNumber(const nlohmann::json &p, const char *key, double fallback);
Rgb paramColor(const nlohmann::json &p, const char *key, const std::string &fallback);
bool paramBool(const nlohmann::json &p, const char *key, bool fallback);

constexpr double kPi = 3.14159265358979323846;

// Deterministic small random source, so every build draws the same pictures.
class Random {
public:
    explicit Random(unsigned seed) : _state(seed * 2654435761u + 12345u) {}
    double next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return (_state & 0xFFFFFF) / double(0x1000000);
    }
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    unsigned _state;
};

} // namespace art
