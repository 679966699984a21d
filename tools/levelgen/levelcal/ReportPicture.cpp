/*
 * Groups play runs by level and skill, boils each group down to counts, means and percentiles, and
 * renders the result as CSV text and as a PNG drawn with cairo. The summary map is the only thing
 * passed between the steps: it is built once from the runs, then read by the table and the
 * picture, which both compare it with the designed curve. The picture stacks three panels over one
 * level axis: win rates, stars and shots. Each panel is drawn back to front, frame first, so the
 * lines and dots lie on top of it.
 */
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "levelgen/levelcal/LevelReport.h"

namespace levelcal {

namespace {

// Three panels of 300 with two gaps of 80 under a top margin of 60 end at 1120, which leaves 60
// for the level labels and the axis name. Another panel, or a taller one, needs a larger kHeight.
constexpr int kWidth = 1400;
constexpr int kHeight = 1180;
constexpr double kLeft = 70, kRight = 20, kTop = 60;
constexpr double kPanelHeight = 300, kPanelGap = 80;

// Nearest-rank percentile: the result is a value that occurs in the list, not an interpolation.
// With 5 scores and p = 50 the rank is ceil(2.5) = 3, the third smallest. The vector is taken by
// value because it gets sorted here.
int percentileOf(std::vector<int> values, const double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(p / 100.0 * static_cast<double>(values.size()));
    // The clamp keeps the rank within 1 and the size, so p = 0 yields the smallest value instead
    // of index -1.
    return values[static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size()))) - 1];
}

struct Colour {
    double r, g, b;
};

// Cairo takes channels from 0 to 1. A skill name other than the three gets grey.
Colour skillColour(const std::string& skill) {
    if (skill == "strong") return {0.1, 0.55, 0.2};
    if (skill == "average") return {0.15, 0.35, 0.8};
    if (skill == "weak") return {0.85, 0.25, 0.15};
    return {0.4, 0.4, 0.4};
}

// Moving average of the values present, level by level, over `kWindow` levels.
std::vector<std::pair<int, double>> smooth(const std::map<int, double>& values, const int window = 25) {
    // The window counts entries of the map, not level numbers, so gaps between levels stretch it.
    // 25 means 12 entries on either side and the entry itself; an even width such as 10 averages
    // 11 entries.
    const std::size_t kWindow = static_cast<std::size_t>(std::max(1, window));
    std::vector<std::pair<int, double>> out;
    std::vector<std::pair<int, double>> list(values.begin(), values.end());
    for (std::size_t i = 0; i < list.size(); ++i) {
        double sum = 0;
        int n = 0;
        // The start is tested before subtracting because the index is unsigned and would wrap near
        // the front. At both ends the window shrinks and the sum is divided by the entries really
        // seen; entry i is among them, so n is at least 1.
        for (std::size_t j = i >= kWindow / 2 ? i - kWindow / 2 : 0; j < list.size() && j <= i + kWindow / 2; ++j) {
            sum += list[j].second;
            ++n;
        }
        out.emplace_back(list[i].first, sum / n);
    }
    return out;
}

// Maps levels and values to pixels for one panel; the panels share the horizontal scale as long as
// they get the same first and last level.
struct Panel {
    double top;
    double yMax;
    int firstLevel, lastLevel;
    double x(const int level) const {
        // A span of at least 1 keeps a report on a single level from dividing by zero; that level
        // then sits on the left edge.
        const double span = std::max(1, lastLevel - firstLevel);
        return kLeft + (kWidth - kLeft - kRight) * (level - firstLevel) / span;
    }
    // Cairo's y grows downwards, hence 1 minus the share. With yMax 3 a value of 1.5 lands 150
    // below the top. Values beyond the scale are pinned to the panel's edge rather than drawn over
    // its neighbour.
    double y(const double value) const { return top + kPanelHeight * (1.0 - std::clamp(value / yMax, 0.0, 1.0)); }
};

void text(cairo_t* cr, const double x, const double y, const std::string& s, const double size = 12) {
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

void frame(cairo_t* cr, const Panel& p, const std::string& title, const int ySteps, const char* yFormat,
           const double yLabelScale) {
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.97);
    cairo_rectangle(cr, kLeft, p.top, kWidth - kLeft - kRight, kPanelHeight);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i <= ySteps; ++i) {
        const double v = p.yMax * i / ySteps;
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, kLeft, p.y(v));
        cairo_line_to(cr, kWidth - kRight, p.y(v));
        cairo_stroke(cr);
        char label[32];
        std::snprintf(label, sizeof label, yFormat, v * yLabelScale);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        text(cr, 8, p.y(v) + 4, label, 11);
    }
    const int span = p.lastLevel - p.firstLevel;
    const int step = span > 1000 ? 100 : span > 200 ? 50 : span > 50 ? 10 : 1;
    // Starts at the first multiple of the step that is not below the first level, so labels are
    // round numbers: levels 1 to 1700 get a step of 100 and start at (1 + 99) / 100 * 100 = 100.
    for (int level = (p.firstLevel + step - 1) / step * step; level <= p.lastLevel; level += step) {
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        char label[16];
        std::snprintf(label, sizeof label, "%d", level);
        text(cr, p.x(level) - 10, p.top + kPanelHeight + 14, label, 10);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, kLeft, p.top - 8, title, 14);
}

void line(cairo_t* cr, const Panel& p, const std::vector<std::pair<int, double>>& points, const Colour& c,
          const double width, const bool dashed = false) {
    // Callers may pass a skill that has no data; front() below needs at least one point.
    if (points.empty()) return;
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, width);
    const double dash[] = {6.0, 4.0};
    cairo_set_dash(cr, dash, dashed ? 2 : 0, 0.0);
    cairo_move_to(cr, p.x(points.front().first), p.y(points.front().second));
    for (const auto& [level, value] : points) cairo_line_to(cr, p.x(level), p.y(value));
    cairo_stroke(cr);
    // The dash pattern is state of the cairo context, so it is switched off again; otherwise the
    // grid lines of the next frame would come out dashed.
    cairo_set_dash(cr, dash, 0, 0.0);
}

// The band between two lines, filled.
void band(cairo_t* cr, const Panel& p, const std::vector<std::pair<int, double>>& low,
          const std::vector<std::pair<int, double>>& high, const Colour& c) {
    // Both edges must cover the same levels, or the outline would not describe a band.
    if (low.empty() || low.size() != high.size()) return;
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_move_to(cr, p.x(low.front().first), p.y(low.front().second));
    for (const auto& [level, value] : low) cairo_line_to(cr, p.x(level), p.y(value));
    // The upper edge is walked backwards so that the outline runs around the band; forwards it
    // would cross itself.
    for (auto it = high.rbegin(); it != high.rend(); ++it) cairo_line_to(cr, p.x(it->first), p.y(it->second));
    cairo_close_path(cr);
    cairo_fill(cr);
}

void dots(cairo_t* cr, const Panel& p, const std::map<int, double>& values, const Colour& c) {
    // Partly transparent, so crowded levels show as darker patches.
    cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.35);
    for (const auto& [level, value] : values) {
        cairo_arc(cr, p.x(level), p.y(value), 1.3, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

}  // namespace

// The average counts wins without a star too: one win with 3 stars and one with none give 1.5.
// Without wins it is 0.
double LevelSkillSummary::starsPerWin() const {
    return wins > 0 ? static_cast<double>(starWins[1] + 2 * starWins[2] + 3 * starWins[3]) / wins : 0.0;
}

Summary summarise(const std::vector<levelgen::RunRecord>& runs) {
    Summary out;
    // The groups point into the caller's runs, which stay unchanged while this runs.
    std::map<std::pair<int, std::string>, std::vector<const levelgen::RunRecord*>> groups;
    for (const levelgen::RunRecord& r : runs) groups[{r.level, r.skill}].push_back(&r);
    for (const auto& [key, list] : groups) {
        LevelSkillSummary s;
        s.level = key.first;
        s.skill = key.second;
        // The first run's thresholds stand for the whole group, so the runs of one level and skill
        // should come from the same calibration.
        std::copy(list.front()->thresholds, list.front()->thresholds + 3, s.thresholds);
        std::vector<int> scores;
        double fired = 0;
        for (const levelgen::RunRecord* r : list) {
            ++s.runs;
            s.shotsGiven = std::max(s.shotsGiven, r->shotsGiven);
            if (!r->won) continue;
            ++s.wins;
            // The clamp protects the four-element array from a star count outside 0 to 3.
            ++s.starWins[std::clamp(r->stars, 0, 3)];
            fired += r->shotsFired;
            s.shotsFiredMax = std::max(s.shotsFiredMax, r->shotsFired);
            scores.push_back(r->score);
        }
        s.shotsFiredMean = s.wins > 0 ? fired / s.wins : 0;
        s.scoreP10 = percentileOf(scores, 10);
        s.scoreP50 = percentileOf(scores, 50);
        s.scoreP90 = percentileOf(scores, 90);
        out[key] = s;
    }
    return out;
}

std::string summaryCsv(const Summary& summary, const levelgen::CurveParams& curve) {
    const levelgen::WinRateCurve& w = curve.winRates;
    std::string out =
        "level,skill,runs,wins,win_rate,target,band_low,band_high,shots_given,shots_fired_mean,shots_fired_max,"
        "score_p10,score_p50,score_p90,wins_0_stars,wins_1_star,wins_2_stars,wins_3_stars,stars_per_win,star1,star2,"
        "star3\n";
    for (const auto& [key, s] : summary) {
        // The target each skill is held to: the strong player's floor, the
        // average player's curve with its band, the weak player's curve.
        double target = 0.0;
        // Holds two CSV columns including the comma between them. The bare comma leaves both empty
        // for skills without a band, so the columns after them keep their places.
        char bandText[48] = ",";
        if (s.skill == "strong") {
            target = w.strong.at(s.level);
        } else if (s.skill == "average") {
            target = w.averageTarget(s.level);
            // A band may reach past what a rate can be: a target of 0.95 with a band of 0.10 is
            // written as 0.850,1.000.
            std::snprintf(bandText, sizeof bandText, "%.3f,%.3f", std::max(0.0, target - w.band),
                          std::min(1.0, target + w.band));
        } else if (s.skill == "weak") {
            target = w.weakTarget(s.level);
        }
        char line[400];
        // The order of the values must follow the header above; a new column has to be added in
        // both.
        std::snprintf(line, sizeof line, "%d,%s,%d,%d,%.3f,%.3f,%s,%d,%.1f,%d,%d,%d,%d,%d,%d,%d,%d,%.2f,%d,%d,%d\n",
                      s.level, s.skill.c_str(), s.runs, s.wins, s.winRate(), target, bandText, s.shotsGiven,
                      s.shotsFiredMean, s.shotsFiredMax, s.scoreP10, s.scoreP50, s.scoreP90, s.starWins[0],
                      s.starWins[1], s.starWins[2], s.starWins[3], s.starsPerWin(), s.thresholds[0], s.thresholds[1],
                      s.thresholds[2]);
        out += line;
    }
    return out;
}

bool drawReportPicture(const Summary& summary, const levelgen::CurveParams& curve, const std::string& pngPath) {
    // With no entries there is no level range to draw, and begin() below would be invalid.
    if (summary.empty()) return false;
    const levelgen::WinRateCurve& w = curve.winRates;
    int first = summary.begin()->first.first;
    int last = first;
    std::map<std::string, int> runsOf;  // most runs a level, per skill
    // The starting value of 10 gives the shots panel a scale up to 25 even when the runs carry no
    // shot counts.
    int shotsMax = 10;
    for (const auto& [key, s] : summary) {
        first = std::min(first, key.first);
        last = std::max(last, key.first);
        runsOf[key.second] = std::max(runsOf[key.second], s.runs);
        shotsMax = std::max(shotsMax, s.shotsGiven);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const std::vector<std::string> order = {"strong", "average", "weak"};

    // Win rates: the average player's band around the curve, its levels as
    // dots and their moving average; the strong and the weak player's moving
    // averages over the windows their floors are measured on.
    const Panel wins{kTop, 1.0, first, last};
    // The band is rounded, not cut, for the title: 100 * 0.29 is slightly below 29 as a double and
    // a plain cast would print 28.
    frame(cr, wins, "Win rate on the verification seeds: average player's band (curve +/- " +
                        std::to_string(static_cast<int>(std::lround(100 * w.band))) +
                        " points, shaded), levels as dots; lines are moving averages", 10, "%.0f%%", 100.0);
    std::vector<std::pair<int, double>> low, high, target;
    for (int level = first; level <= last; ++level) {
        const double t = w.averageTarget(level);
        target.emplace_back(level, t);
        low.emplace_back(level, std::max(0.0, t - w.band));
        high.emplace_back(level, std::min(1.0, t + w.band));
    }
    band(cr, wins, low, high, {0.82, 0.87, 0.97});
    line(cr, wins, target, {0.45, 0.55, 0.85}, 0.6);
    // This 0.97, the 97 % in the legend and strongFloor in TargetOptions are separate constants; a
    // change to one must be made in all three.
    line(cr, wins, {{first, 0.97}, {last, 0.97}}, {0.1, 0.35, 0.1}, 0.8, true);
    line(cr, wins, {{first, w.weakWindowFloor}, {last, w.weakWindowFloor}}, skillColour("weak"), 1.0, true);
    double legendX = kLeft;
    for (const std::string& skill : order) {
        // A skill that was not played gets neither a legend entry nor the space for one.
        if (!runsOf.count(skill)) continue;
        std::map<int, double> rate;
        for (const auto& [key, s] : summary)
            if (key.second == skill) rate[key.first] = s.winRate();
        const Colour c = skillColour(skill);
        dots(cr, wins, rate, c);
        line(cr, wins, smooth(rate, skill == "weak" ? w.weakWindow : skill == "average" ? 5 : 25), c, 2.0);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        const std::string label = skill + ": " + std::to_string(runsOf[skill]) + " runs a level";
        text(cr, legendX, kTop - 30, label, 13);
        legendX += 230;
    }
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    text(cr, legendX, kTop - 30, "dashed: strong floor 97 %, weak floor over " + std::to_string(w.weakWindow) +
                                     " levels", 12);

    // Stars: how many stars a win earns, per skill, and the share of wins
    // with three.
    const Panel stars{kTop + kPanelHeight + kPanelGap, 3.0, first, last};
    frame(cr, stars, "Stars per win (solid) and share of wins with 3 stars (dashed, 0-100 %), moving average over 25 levels",
          6, "%.1f", 1.0);
    for (const std::string& skill : order) {
        std::map<int, double> perWin, three;
        for (const auto& [key, s] : summary) {
            // Levels without wins are left out instead of counted as 0, so they neither divide by
            // zero nor pull the average down.
            if (key.second != skill || s.wins == 0) continue;
            perWin[key.first] = s.starsPerWin();
            // The share is stretched to the panel's height of 3: half the wins with three stars
            // gives 1.5, halfway up, read as 50 %.
            three[key.first] = 3.0 * s.starWins[3] / s.wins;
        }
        line(cr, stars, smooth(perWin), skillColour(skill), 2.0);
        line(cr, stars, smooth(three), skillColour(skill), 1.2, true);
    }

    // The scale ends at the next multiple of 25: at most 60 shots given makes it 75.
    const Panel shots{kTop + 2 * (kPanelHeight + kPanelGap), std::ceil(shotsMax / 25.0) * 25.0, first, last};
    frame(cr, shots, "Shots: given (grey) and fired to win by each skill (moving average over 25 levels)", 5, "%.0f",
          1.0);
    std::map<int, double> given;
    // The skills may have been given different shots on a level; the grey line shows the largest
    // count.
    for (const auto& [key, s] : summary) given[key.first] = std::max(given[key.first], double(s.shotsGiven));
    line(cr, shots, smooth(given), {0.55, 0.55, 0.55}, 2.0);
    for (const std::string& skill : order) {
        std::map<int, double> fired;
        for (const auto& [key, s] : summary)
            if (key.second == skill && s.wins > 0) fired[key.first] = s.shotsFiredMean;
        line(cr, shots, smooth(fired), skillColour(skill), 1.5);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, kWidth / 2.0 - 20, kHeight - 12, "level", 12);

    // The surface holds its own reference and outlives the context, so the picture can still be
    // written. A surface that could not be created reports its error through the write status as
    // well.
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, pngPath.c_str());
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace levelcal
