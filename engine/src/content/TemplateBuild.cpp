// Objects built from a checked plan: template instances and whole scenes.
#include <algorithm>
#include <filesystem>

#include "TemplateInternal.h"
#include "engine/content/Assets.h"
#include "engine/content/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace template_detail {

// Turns a checked plan into live objects, for templates, clones and scene files alike. The callers
// plan first and resolve links and report errors before any object exists, so a failed plan leaves
// nothing behind. Building then walks the plan depth first between BeginConstruction and
// EndConstruction, and references are applied once the whole tree stands. The template and clone
// routes share Realize, while BuildScene repeats the same steps for a list of roots.
SceneObject* BuildNode(Engine& engine, PlanNode& n, Transform* parent) {
    SceneObject* o = engine.CreateObject(n.name, parent);
    o->tag = n.tag;
    o->layer = n.layer;
    Transform& t = o->transform();
    t.SetLocalPosition(n.position);
    t.SetLocalEulerAngles(n.rotation);
    t.SetLocalScale(n.scale);
    // Deactivate before the components arrive, so that an inactive object's components stay asleep.
    if (!n.active) o->SetActive(false);
    for (PlanComponent& c : n.components) {
        // The raw pointer stays usable after the move below, because only ownership passes on, not
        // the component's address. The enabled state is set first so that the component arrives
        // with it.
        c.raw->SetEnabled(c.enabled);
        o->AttachComponent(std::move(c.owned), c.mask);
    }
    for (auto& child : n.children) BuildNode(engine, *child, &t);
    n.built = o;
    return o;
}

SceneObject* Realize(Engine& engine, Planner& planner, PlanNode& root, Transform* parent,
                     std::optional<WorldPlacement> world) {
    // Resolving can add errors, so it must come before both the report and the Ok test.
    planner.ResolveLinks();
    planner.Report();
    if (!planner.Ok()) return nullptr;
    engine.BeginConstruction();
    SceneObject* o = BuildNode(engine, root, parent);
    // Position and rotation in world space replace the planned local ones once the parent is in
    // place; the scale stays as planned.
    if (world) {
        o->transform().SetPosition(world->position);
        o->transform().SetEulerAngles(world->euler);
    }
    planner.ApplyLinks();
    engine.EndConstruction();
    return o;
}

namespace {

Engine* EngineFor(Transform* parent) {
    // The parent's engine wins over the current one, so a child joins the engine its parent lives
    // in.
    if (parent) return &parent->gameObject().engine();
    return Engine::HasCurrent() ? &Engine::Current() : nullptr;
}

SceneObject* InstantiateImpl(const TemplateAsset& asset, Transform* parent, std::optional<WorldPlacement> world,
                             bool templateWorld) {
    Engine* engine = EngineFor(parent);
    if (!engine) {
        log::Error("Template '" + asset.file + "': no engine to instantiate in");
        return nullptr;
    }
    Planner planner(engine->GetModule<Catalog>(), nullptr);
    planner.RememberMissingIn(&asset.missing);
    std::unique_ptr<PlanNode> root = planner.PlanTemplate(asset);
    // The root's authored placement is read as a world one: with position (1, 0, 0) under a parent
    // at (10, 0, 0), it lands at 1, not 11.
    if (templateWorld) world = WorldPlacement{root->position, root->rotation};
    SceneObject* built = Realize(*engine, planner, *root, parent, world);
    if (built)
        for (const std::shared_ptr<void>& d : planner.Dependencies())
            if (std::find(asset.dependencies.begin(), asset.dependencies.end(), d) == asset.dependencies.end())
                asset.dependencies.push_back(d);
    return built;
}

}  // namespace

}  // namespace template_detail

using namespace template_detail;

SceneObject* Instantiate(const TemplateAsset& asset, Transform* parent, bool keepLocal) {
    return InstantiateImpl(asset, parent, std::nullopt, !keepLocal);
}

SceneObject* Instantiate(const TemplateAsset& asset, Vec3 position, Vec3 euler, Transform* parent) {
    return InstantiateImpl(asset, parent, WorldPlacement{position, euler}, false);
}

bool BuildScene(Engine& engine, Catalog& catalog, Scene& scene) {
    const std::string label = "Scene '" + scene.path() + "'";
    const std::filesystem::path file = catalog.ResolveFile(scene.path());
    std::string text;
    if (file.empty() || !ReadTextFile(file, text)) {
        log::Error(label + ": file not found");
        return false;
    }
    // Parsing without exceptions gives a discarded value for bad text, which fails the object test
    // and shares its error message.
    const json j = json::parse(text, nullptr, false);
    const auto objects = j.is_object() ? j.find("objects") : j.end();
    if (!j.is_object() || objects == j.end() || !objects->is_array()) {
        log::Error(label + ": expected {\"objects\":[...]}");
        return false;
    }
    PlanNode sceneRoot;
    sceneRoot.sceneRoot = true;
    Planner planner(&catalog, nullptr);
    for (const json& o : *objects) sceneRoot.children.push_back(planner.PlanObject(o, &sceneRoot, &sceneRoot, label, ""));
    planner.ResolveLinks();
    planner.Report();
    if (!planner.Ok()) return false;
    engine.BeginConstruction();
    for (auto& root : sceneRoot.children) BuildNode(engine, *root, nullptr);
    planner.ApplyLinks();
    engine.EndConstruction();
    return true;
}

void InstallTemplateSceneBuilder(Engine& engine, Catalog& catalog) {
    // The catalog is captured by reference and must outlive the installed builder.
    engine.scenes().SetSceneBuilder([&catalog](Engine& e, Scene& s) { return BuildScene(e, catalog, s); });
}

}  // namespace engine
