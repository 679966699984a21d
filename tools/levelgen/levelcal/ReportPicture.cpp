/*
 * Sums up autoplay runs and presents the result as CSV text or as a PNG drawn with cairo.
 * summarise groups the runs by level and skill, and both outputs read nothing but the Summary it
 * returns. The picture stacks two panels over the same level axis, win rates above and shots
 * below. A Panel maps levels and values to pixels, frame draws its background, grid and labels,
 * and line then draws the smoothed curves on top, so frame has to come first.
 */
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "levelgen/levelcal/LevelReport.h"

namespace levelcal {

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 760;
// The plot area is 1200 - 70 - 20 = 1110 pixels wide. The panels start at 40 and at 40 + 300 + 60
// = 400, so the lower one ends at 700 and leaves 60 pixels for the axis labels.
constexpr double kLeft = 70, kRight = 20, kTop = 40;
constexpr double kPanelHeight = 300, kPanelGap = 60;
constexpr int kWindow = 25;  // levels in the moving average

// Nearest-rank percentile: the result is one of the values, never a blend of two. Takes its own
// copy to sort; an empty list gives 0.
int percentileOf(std::vector<int> values, const double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(p / 100.0 * static_cast<double>(values.size()));
    // With 7 values, p = 50 gives rank ceil(3.5) = 4, index 3. The clamp keeps p = 0 from reaching
    // index -1.
    return values[static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size()))) - 1];
}

struct Colour {
    double r, g, b;
};

// A skill outside the three known names is still drawn, in dark grey.
Colour skillColour(const std::string& skill) {
    if (skill == "strong") return {0.1, 0.55, 0.2};
    if (skill == "average") return {0.15, 0.35, 0.8};
    if (skill == "weak") return {0.85, 0.25, 0.15};
    return {0.4, 0.4, 0.4};
}

// Moving average of the values present, level by level.
std::vector<std::pair<int, double>> smooth(const std::map<int, double>& values) {
    std::vector<std::pair<int, double>> out;
    std::vector<std::pair<int, double>> list(values.begin(), values.end());
    for (std::size_t i = 0; i < list.size(); ++i) {
        double sum = 0;
        int n = 0;
        // The window spans 12 entries on each side, cut off at the ends: entry 0 averages up to 13
        // entries, entry 5 up to 18. It counts entries, not level numbers, so missing levels make
        // it reach further. The test on i keeps the unsigned subtraction from wrapping.
        for (std::size_t j = i >= kWindow / 2 ? i - kWindow / 2 : 0; j < list.size() && j <= i + kWindow / 2; ++j) {
            sum += list[j].second;
            ++n;
        }
        out.emplace_back(list[i].first, sum / n);
    }
    return out;
}

struct Panel {
    double top;
    double yMax;
    int firstLevel, lastLevel;
    double x(const int level) const {
        // At least 1, so a report on a single level does not divide by zero; that level lands on
        // the left edge.
        const double span = std::max(1, lastLevel - firstLevel);
        return kLeft + (kWidth - kLeft - kRight) * (level - firstLevel) / span;
    }
    // Pixel rows grow downwards, hence the 1.0 minus: with top 40 and yMax 1, a value of 0.75 lies
    // at 40 + 300 * 0.25 = 115. Values outside 0 to yMax stick to the panel's edge.
    double y(const double value) const { return top + kPanelHeight * (1.0 - std::clamp(value / yMax, 0.0, 1.0)); }
};

void text(cairo_t* cr, const double x, const double y, const std::string& s, const double size = 12) {
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

// yFormat must take exactly one double. yLabelScale changes only the printed number, not the
// position: the win rate 0.25 is labelled 25%.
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
    // Rounds the first level up to a multiple of the step: levels 37 to 137 give step 10 and
    // labels from 40 on.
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
          const double width) {
    if (points.empty()) return;
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, p.x(points.front().first), p.y(points.front().second));
    for (const auto& [level, value] : points) cairo_line_to(cr, p.x(level), p.y(value));
    cairo_stroke(cr);
}

}  // namespace

Summary summarise(const std::vector<levelgen::RunRecord>& runs) {
    Summary out;
    std::map<std::pair<int, std::string>, std::vector<const levelgen::RunRecord*>> groups;
    // The groups hold pointers into runs, which stays unchanged while they are in use.
    for (const levelgen::RunRecord& r : runs) groups[{r.level, r.skill}].push_back(&r);
    for (const auto& [key, list] : groups) {
        LevelSkillSummary s;
        s.level = key.first;
        s.skill = key.second;
        std::vector<int> scores;
        double fired = 0;
        double stars = 0;
        for (const levelgen::RunRecord* r : list) {
            ++s.runs;
            s.shotsGiven = std::max(s.shotsGiven, r->shotsGiven);
            // A lost run adds 0 stars but still counts in the divisor, unlike shots fired and
            // scores, which are taken over wins only.
            stars += r->won ? r->stars : 0;
            if (!r->won) continue;
            ++s.wins;
            fired += r->shotsFired;
            s.shotsFiredMax = std::max(s.shotsFiredMax, r->shotsFired);
            scores.push_back(r->score);
        }
        s.shotsFiredMean = s.wins > 0 ? fired / s.wins : 0;
        s.starsMean = s.runs > 0 ? stars / s.runs : 0;
        s.scoreP10 = percentileOf(scores, 10);
        s.scoreP50 = percentileOf(scores, 50);
        s.scoreP90 = percentileOf(scores, 90);
        out[key] = s;
    }
    return out;
}

// Rows follow the map's order: by level, then by skill name.
std::string summaryCsv(const Summary& summary) {
    std::string out =
        "level,skill,runs,wins,win_rate,shots_given,shots_fired_mean,shots_fired_max,score_p10,score_p50,score_p90,"
        "stars_mean\n";
    for (const auto& [key, s] : summary) {
        char line[256];
        std::snprintf(line, sizeof line, "%d,%s,%d,%d,%.3f,%d,%.1f,%d,%d,%d,%d,%.2f\n", s.level, s.skill.c_str(), s.runs,
                      s.wins, s.winRate(), s.shotsGiven, s.shotsFiredMean, s.shotsFiredMax, s.scoreP10, s.scoreP50,
                      s.scoreP90, s.starsMean);
        out += line;
    }
    return out;
}

bool drawReportPicture(const Summary& summary, const std::string& pngPath) {
    if (summary.empty()) return false;
    int first = summary.begin()->first.first;
    int last = first;
    std::set<std::string> skills;
    // Lower bound for the shots axis, which keeps its yMax above zero even when no run reports any
    // shots.
    int shotsMax = 10;
    for (const auto& [key, s] : summary) {
        first = std::min(first, key.first);
        last = std::max(last, key.first);
        skills.insert(key.second);
        shotsMax = std::max(shotsMax, s.shotsGiven);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    const Panel wins{kTop, 1.0, first, last};
    frame(cr, wins, "Win rate by skill (moving average over 25 levels)", 4, "%.0f%%", 100.0);
    double legendX = kWidth - kRight - 260;
    for (const std::string& skill : skills) {
        std::map<int, double> rate;
        for (const auto& [key, s] : summary)
            if (key.second == skill) rate[key.first] = s.winRate();
        const Colour c = skillColour(skill);
        line(cr, wins, smooth(rate), c, 2.0);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        text(cr, legendX, kTop - 8, skill, 13);
        legendX += 80;
    }

    // Rounds the axis up to a multiple of 25, so its five steps carry whole numbers: at most 47
    // shots gives 50, labelled 0, 10, 20 and so on.
    const Panel shots{kTop + kPanelHeight + kPanelGap, std::ceil(shotsMax / 25.0) * 25.0, first, last};
    frame(cr, shots, "Shots: given (grey) and fired to win by each skill (moving average)", 5, "%.0f", 1.0);
    std::map<int, double> given;
    // Skills may have been given different shot counts on a level; the grey line takes the
    // largest.
    for (const auto& [key, s] : summary) given[key.first] = std::max(given[key.first], double(s.shotsGiven));
    line(cr, shots, smooth(given), {0.55, 0.55, 0.55}, 2.0);
    for (const std::string& skill : skills) {
        std::map<int, double> fired;
        for (const auto& [key, s] : summary)
            if (key.second == skill && s.wins > 0) fired[key.first] = s.shotsFiredMean;
        line(cr, shots, smooth(fired), skillColour(skill), 1.5);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, kWidth / 2.0 - 20, kHeight - 12, "level", 12);

    cairo_destroy(cr);
    // Cairo keeps drawing errors inside its objects instead of returning them from each call, so
    // this status also covers a surface that could not be created. The surface has its own
    // reference and outlives the context destroyed above.
    const cairo_status_t status = cairo_surface_write_to_png(surface, pngPath.c_str());
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace levelcal
