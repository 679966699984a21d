/*
 * Compiles the scene description in scenes.json into one binary scene configuration and one binary
 * file per scene. Classes are read first, because a class's position in the configuration is the
 * number that the header values and the scene preload lists refer to. The same entry data feeds
 * both outputs: a scene's name and strings go into the configuration and again into its own file.
 * The configuration is written last, after the scene loop has filled its scene list.
 */
#include "Scenes.h"

#include "writers/SceneConfigWriter.h"
#include "writers/SceneFileWriter.h"

namespace assetc {

// False when the JSON cannot be read, a scene preloads an unknown class or an output cannot be
// written. A problem in one scene does not stop the loop, so a single run reports the problems of
// later scenes too.
bool compileScenes(Context& ctx, const std::vector<std::pair<std::string, bool>>& imageSets) {
    Json doc;
    if (!ctx.readJson(ctx.sources / "scenes" / "scenes.json", doc)) return false;
    SceneConfig config;
    std::map<std::string, int> classIndex;
    for (const Json& c : doc.value("classes", Json::array())) {
        SceneClassEntry e;
        e.name = str(c, "name");
        e.type = static_cast<int>(num(c, "type", 0));
        e.aiId = static_cast<int>(num(c, "ai", 0));
        e.flags = static_cast<int>(num(c, "flags", 0));
        e.enabled = flag(c, "enabled", true);
        if (e.name.empty() || classIndex.count(e.name)) {
            ctx.error("scenes.json: class names must be given and unique ([%s])", e.name.c_str());
            continue;
        }
        // The number is taken before the push, and refused entries use none up: if the second of
        // three classes is refused, the third gets 1.
        classIndex[e.name] = static_cast<int>(config.classes.size());
        config.classes.push_back(e);
    }
    // Header values 0 and 3 name the classes the engine-wide animation types
    // 0 and 3 stand for; value 2 is recomputed by the reader.
    const Json header = doc.value("headerClasses", Json::array());
    for (size_t i = 0; i < 4 && i < header.size(); ++i) {
        const std::string name = header[i].is_string() ? header[i].get<std::string>() : std::string();
        // The count() test comes first because operator[] would add an unknown name with number 0,
        // and the preload check below would then accept it.
        config.header[i] = classIndex.count(name) ? classIndex[name] : 0;
    }
    for (const auto& [image, additive] : imageSets) config.blends.push_back(BlendEntry{image, additive});

    bool ok = true;
    for (const Json& s : doc.value("scenes", Json::array())) {
        SceneEntry entry;
        entry.fileName = str(s, "file");
        const Json strings = s.value("strings", Json::array());
        for (size_t i = 0; i < 3 && i < strings.size(); ++i)
            entry.extra[i] = strings[i].is_string() ? strings[i].get<std::string>() : std::string();
        config.scenes.push_back(entry);

        SceneFile file;
        file.name = entry.fileName;
        file.value = static_cast<int>(num(s, "value", 0));
        for (int i = 0; i < 3; ++i) file.strings[i] = entry.extra[i];
        for (const Json& name : s.value("preload", Json::array())) {
            const std::string n = name.is_string() ? name.get<std::string>() : std::string();
            if (!classIndex.count(n)) {
                ctx.error("scene %s preloads an unknown class [%s]", entry.fileName.c_str(), n.c_str());
                ok = false;
                continue;
            }
            file.classes.push_back(SceneFileClass{classIndex[n], 0, 0, n});
        }
        const std::string path = "Scene/" + entry.fileName + ".sc";
        if (!SceneFileWriter::writeFile(file, ctx.prepare(path))) {
            ctx.error("cannot write %s", path.c_str());
            ok = false;
        }
    }
    if (!SceneConfigWriter::writeFile(config, ctx.prepare("Scene/scene.config"))) {
        ctx.error("cannot write Scene/scene.config");
        return false;
    }
    return ok;
}

}  // namespace assetc
