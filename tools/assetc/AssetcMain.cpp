// The asset compiler: turns the readable sources under assets/ into the game's
// binary configuration files and frame animations in the asset root.
// Usage: assetc <sources> <staging> <font.ttf> <asset root> <stamp file>
//        assetc --preview <asset root> <out dir> [form...]   (pictures of the forms)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Anim.h"
#include "Assetc.h"
#include "Forms.h"
#include "Maps.h"
#include "Preview.h"
#include "Scenes.h"
#include "writers/I18nWriter.h"
#include "writers/SoundTableWriter.h"

using namespace assetc;

namespace {

// Gives each sound its position in the list as its id, so the third name gets 2. Reordering the
// list therefore renumbers the sounds, and the ids must be ready before the animation classes are
// written.
bool compileSounds(Context& ctx, SoundIds& ids) {
    Json doc;
    if (!ctx.readJson(ctx.sources / "sounds" / "table.json", doc)) return false;
    std::vector<std::string> names;
    for (const Json& s : doc.value("sounds", Json::array())) {
        // An entry that is not a string still takes up a slot under an empty name, which keeps the
        // ids in step with the positions.
        const std::string name = s.is_string() ? s.get<std::string>() : std::string();
        if (ids.count(name)) ctx.error("sound table lists [%s] twice", name.c_str());
        ids[name] = static_cast<int>(names.size());
        names.push_back(name);
    }
    if (!SoundTableWriter::writeFile(names, ctx.prepare("Scene/music.bin"))) {
        ctx.error("cannot write Scene/music.bin");
        return false;
    }
    return true;
}

bool compileTexts(Context& ctx) {
    Json doc;
    if (!ctx.readJson(ctx.sources / "texts" / "texts.json", doc)) return false;
    std::vector<std::string> texts;
    for (const Json& t : doc.value("texts", Json::array())) {
        const int id = static_cast<int>(num(t, "id", -1));
        // The writer receives the strings without their numbers, so the position is the number. A
        // missing id reads as -1 and fails here too.
        if (id != static_cast<int>(texts.size())) {
            ctx.error("texts.json: text numbers must run 0, 1, 2, ... (found %d)", id);
            return false;
        }
        texts.push_back(str(t, "text"));
    }
    if (!I18nWriter::writeFile(texts, ctx.prepare("res/i18n.bin"))) {
        ctx.error("cannot write res/i18n.bin");
        return false;
    }
    return true;
}

bool copyActionTemplates(Context& ctx) {
    // Binary mode keeps the bytes, line ends included, as they are in the source.
    std::ifstream in(ctx.sources / "actions" / "actionConfig.xml", std::ios::binary);
    if (!in) {
        ctx.error("cannot read actions/actionConfig.xml");
        return false;
    }
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ctx.writeText("actionConfig.xml", text);
}

bool loadClasses(Context& ctx, std::map<std::string, AnimClass>& classes) {
    std::vector<fs::path> files;
    // With an error code the iterator of a missing folder is simply empty instead of throwing.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ctx.sources / "anims", ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting fixes which of two files with the same class name is
    // kept and the order of the messages.
    std::sort(files.begin(), files.end());
    // In the update below loadAnimClass stands left of &&, so it still runs after an earlier class
    // has failed.
    bool ok = true;
    for (const fs::path& f : files) {
        Json doc;
        if (!ctx.readJson(f, doc)) continue;
        if (f.filename() == "drawn.json") {
            ctx.pictures.setRecipes(doc.value("pictures", Json::object()));
            continue;
        }
        const std::string name = str(doc, "class");
        if (name.empty() || classes.count(name)) {
            ctx.error("%s: missing or repeated class name", f.filename().string().c_str());
            ok = false;
            continue;
        }
        classes.emplace(name, AnimClass(name));
        // Recipes first: the drawn list sorts before most class files, but
        // pictures are only made when the classes are written.
        ok = loadAnimClass(ctx, doc, classes.at(name), f.filename().string()) && ok;
    }
    return ok;
}

// The compiled data hold everything the game's code asks for by name.
void checkRequired(Context& ctx, const std::map<std::string, AnimClass>& classes, const std::map<int, int>& forms,
                   const SoundIds& sounds) {
    Json req;
    if (!ctx.readJson(ctx.sources / "required.json", req)) return;
    // Kept in a named variable because items() refers to the object it was called on, and a
    // temporary could be gone before the loop runs.
    const Json classList = req.value("classes", Json::object());
    for (const auto& [cls, actions] : classList.items()) {
        const auto it = classes.find(cls);
        if (it == classes.end()) {
            ctx.error("required frame animation [%s] is not described", cls.c_str());
            continue;
        }
        for (const Json& a : actions)
            if (!it->second.hasAction(a.get<int>()))
                ctx.error("frame animation [%s] lacks required action %d", cls.c_str(), a.get<int>());
    }
    const Json formList = req.value("forms", Json::object());
    for (const auto& [form, blocks] : formList.items()) {
        // JSON keys are text, so the form number is converted before the lookup.
        const auto it = forms.find(std::stoi(form));
        if (it == forms.end()) {
            ctx.error("required form %s is not described", form.c_str());
            continue;
        }
        // The map holds block counts and blocks run from 0, so a form with 4 blocks has 0..3 and
        // block 4 is lacking. Hidden fillers for unused numbers count as present.
        for (const Json& b : blocks)
            if (b.get<int>() >= it->second) ctx.error("form %s lacks required block %d", form.c_str(), b.get<int>());
    }
    for (const auto& [name, id] : sounds) {
        (void)id;
        // The extension of the table name is replaced, so "click.wav" is looked up as "click.ogg".
        const fs::path ogg = ctx.root / "sounds" / fs::path(name).replace_extension(".ogg");
        if (!fs::exists(ogg)) ctx.error("sound table entry [%s] has no file %s", name.c_str(), ogg.string().c_str());
    }
}

// The order matters: sound ids are needed when classes are written, the forms add actions to "ui"
// and so must come before that, and the scenes use the image sets that writing collects. The
// return values are not used; main decides by the context's error count.
void compileAll(Context& ctx) {
    SoundIds sounds;
    compileSounds(ctx, sounds);
    compileTexts(ctx);
    copyActionTemplates(ctx);

    std::map<std::string, AnimClass> classes;
    loadClasses(ctx, classes);
    // The forms need a "ui" class to put their actions in, even when no source describes one.
    if (!classes.count("ui")) classes.emplace("ui", AnimClass("ui"));
    std::map<int, int> forms;
    compileForms(ctx, classes.at("ui"), forms);

    std::vector<std::pair<std::string, bool>> imageSets;
    // Classes are written in name order, which also fixes the order of the collected image sets.
    for (auto& [name, cls] : classes) cls.write(ctx, sounds, imageSets);
    compileScenes(ctx, imageSets);
    compileMaps(ctx);
    checkRequired(ctx, classes, forms, sounds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--preview") {
        std::vector<int> forms;
        // Forms are numbers from the fifth argument on; with none given, 0 to 18 are drawn.
        for (int i = 4; i < argc; ++i) forms.push_back(std::atoi(argv[i]));
        if (forms.empty())
            for (int i = 0; i <= 18; ++i) forms.push_back(i);
        return runPreview(argv[2], argv[3], forms);
    }
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <sources> <staging> <font.ttf> <asset root> <stamp>\n", argv[0]);
        return 2;
    }
    Context ctx;
    ctx.sources = argv[1];
    ctx.staging = argv[2];
    ctx.font = argv[3];
    ctx.root = argv[4];
    // A source whose values have the wrong JSON type stops the run with the
    // reader's message instead of a half-written asset root going unnoticed.
    try {
        // An exception skips the remaining stages and counts as one more problem, so the run ends
        // with status 1.
        compileAll(ctx);
    } catch (const Json::exception& e) {
        ctx.error("a source has a value of the wrong kind: %s", e.what());
    }
    if (ctx.errorCount() > 0) {
        std::fprintf(stderr, "assetc: %d problem(s)\n", ctx.errorCount());
        return 1;
    }
    // The stamp is written after a run without errors, so a failed run leaves it untouched.
    std::ofstream(argv[5]) << "assetc ok\n";
    return 0;
}
