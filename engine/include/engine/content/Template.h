#pragma once
// Object templates and scenes share one JSON format, an object tree:
//
//   {"name":"Balloon", "tag":"Untagged", "layer":0, "active":true,
//    "position":[0,0,0], "rotation":[0,0,0], "scale":[1,1,1],
//    "components":[{"type":"BalloonMainMovement", "enabled":true, "fields":{"speed":2.5, "target":"Child/Thing"}}],
//    "children":[ ...objects, or template instances... ]}
//
// A scene file is {"objects":[ ...roots... ]}. A child may be an instance of another template:
//   {"template":"/Star.template.json", "name":"Star1", "position":[1,2,0], "active":false,
//    "overrides":{"Glow#SpriteRenderer":{"color":"#FFCC00"}}}
//
// Field values: numbers, strings and booleans as themselves; Vec2/Vec3 as arrays; Rect as [x,y,w,h];
// colours as [r,g,b,a] or "#RRGGBB"/"#RRGGBBAA"; enums as integers; records as objects. References
// name objects by a path relative to the template's root ("" or "." is the root, "Panel/Button";
// in a scene the first name is a root object), components as "Panel/Button#TypeName" (the path
// alone takes the first component of the field's type; "#TypeName:1" the second of that name), and
// assets by catalogue path, loaded with the template when it is instantiated.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Catalog;
class Engine;
class Scene;

struct TemplateAsset {
    std::string file;  // the content file, named in messages
    std::string path;  // its catalogue path ("" when read straight from a file)
    std::shared_ptr<nlohmann::json> root;  // the object tree as read; never null in a parsed template
    // Assets its instances use (sprites, sounds, texts), kept loaded while the template is, so that
    // the next instance does not read them again. Templates and data assets are not kept: they may
    // point back at this one.
    mutable std::vector<std::shared_ptr<void>> dependencies;
    // Pictures and sounds that could not be loaded (catalogue paths): its instances do without them
    // and say so only once.
    mutable std::vector<std::string> missing;
};

// Null (after an error line) when the text is not a JSON object.
std::shared_ptr<TemplateAsset> ParseTemplate(std::string_view text, std::string file);
std::shared_ptr<TemplateAsset> LoadTemplateFile(const std::filesystem::path& file);

// Builds the template under `parent` (nullptr: a root of the active scene), keeping the template's
// own local placement, or with `keepLocal` false its placement as a world placement. Every field is
// set before any component's OnCreate runs. Null, with one error line per problem and nothing left
// in the scene, when the template names an unknown component type or field, has a value of the wrong
// type, a reference or an asset that cannot be found, or calls a method its target does not declare.
// A picture or sound that cannot be loaded is no such problem: its field stays empty, with an error
// line the first time.
SceneObject* Instantiate(const TemplateAsset& asset, Transform* parent = nullptr, bool keepLocal = true);
SceneObject* Instantiate(const TemplateAsset& asset, Vec3 position, Vec3 euler, Transform* parent = nullptr);
// A copy of a live object tree; references inside the tree point into the copy, others stay.
SceneObject* Clone(SceneObject& original, Transform* parent = nullptr);
SceneObject* Clone(SceneObject& original, Vec3 position, Vec3 euler, Transform* parent = nullptr);

// Fills the scene from its file ({"objects":[...]}), a path relative to a content root. False (after
// logging) when it cannot; the scene then stays empty. Faults are those of Instantiate, and so is a
// missing picture or sound: logged, its field left empty, the scene built.
bool BuildScene(Engine& engine, Catalog& catalog, Scene& scene);
// Makes scene loads build their scenes with BuildScene; the catalogue must outlive the engine's scenes.
void InstallTemplateSceneBuilder(Engine& engine, Catalog& catalog);

}  // namespace engine
