// The calibration's plays as independent jobs: a job plays some levels with
// one skill on a range of seeds and leaves one plain run table. A list of
// jobs is a text file (one job a line, tab-separated) that GNU parallel runs
// on this machine or on others; a job's table counts only when it holds
// exactly the rows the job asked for, so a job killed half-way is run again
// and never merged.
#pragma once

#include <string>
#include <vector>

#include "levelgen/Calibration.h"

namespace levelgen {

// The seed of run `run` of `level` in a batch with base seed `base`: the
// desktop program's batch and levelsim draw their runs alike.
long batchSeed(long base, int level, int run);

struct PlayJob {
    std::string id;      // also the name of its table: <results>/<id>.csv
    std::string skill;
    int runs = 0;
    long seedBase = 0;
    std::vector<int> levels;
    std::string bundle;  // the folder (or folder.tar) with levelsim, the rope picture and the level files
};

// "id<TAB>skill<TAB>runs<TAB>seed<TAB>level,level,...<TAB>bundle" lines.
std::string jobLine(const PlayJob& job);
bool parseJobList(const std::string& text, std::vector<PlayJob>& out, std::string& error);

// Levels and their runs as "1-4,7,9-10".
std::string levelRanges(const std::vector<int>& levels);
// The reverse; false on a malformed list or a level outside 1..maxLevel.
bool parseLevelList(const std::string& text, int maxLevel, std::vector<int>& out);

// Whether `csv` is the whole table of `job`: a header and one row for every
// level and run of the job, each with the batch seed, and nothing else.
// `why` tells what is missing or wrong.
bool resultComplete(const PlayJob& job, const std::string& csv, std::vector<RunRecord>& rows, std::string& why);

// Splits `levels` into jobs of about equal cost (`cost` per level, in the
// same order), most costly first, at most `maxLevels` levels a job.
std::vector<std::vector<int>> splitByCost(const std::vector<int>& levels, const std::vector<double>& cost,
                                          double costPerJob, int maxLevels);

}  // namespace levelgen
