#include "engine/automation/Driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/input/Input.h"
#include "engine/render/ShownOnScreen.h"
#include "engine/core/Screen.h"
#include "engine/platform/Services.h"

namespace engine {

namespace {

using nlohmann::json;

json Ok(json extra = json::object()) {
    extra["ok"] = true;
    return extra;
}
json Fail(const std::string& error) { return json{{"ok", false}, {"error", error}}; }

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

bool ParseDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool ParseInt(const std::string& s, long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// The rest of the line after the command word (paths and type names may hold spaces).
std::string Rest(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) return {};
    i = line.find_first_of(" \t", i);
    if (i == std::string::npos) return {};
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos) return {};
    size_t end = line.find_last_not_of(" \t\r");
    return line.substr(i, end - i + 1);
}

std::optional<Rect> Union(std::optional<Rect> a, std::optional<Rect> b) {
    if (!a) return b;
    if (!b) return a;
    const float x0 = std::min(a->x, b->x), y0 = std::min(a->y, b->y);
    const float x1 = std::max(a->x + a->w, b->x + b->w), y1 = std::max(a->y + a->h, b->y + b->h);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

std::optional<Rect> OwnScreenRect(SceneObject& o) {
    for (auto& c : o.components())
        if (auto* s = dynamic_cast<ScreenRectSource*>(c.get()); s && c->enabled())
            if (auto r = s->ScreenRect()) return r;
    // A touchable object without a picture of its own: where its collider is.
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<Collider2D*>(c.get()); col && c->enabled()) {
            const Bounds b = col->bounds();
            const Mat4 toScreen = cam->WorldToScreenPixels();
            const Vec3 p0 = toScreen.MultiplyPoint(b.min()), p1 = toScreen.MultiplyPoint(b.max());
            return Rect{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        }
    return std::nullopt;
}

// The object's own rectangle, or else what its active children show.
std::optional<Rect> ScreenRectOf(SceneObject& o) {
    if (auto r = OwnScreenRect(o)) return r;
    std::optional<Rect> all;
    for (auto& child : o.children())
        if (child->activeInHierarchy()) all = Union(all, ScreenRectOf(*child));
    return all;
}

std::optional<std::string> TextOf(SceneObject& o) {
    for (auto& c : o.components())
        if (auto* t = dynamic_cast<TextSource*>(c.get())) return t->DisplayText();
    return std::nullopt;
}

json RectJson(const Rect& r) { return json{{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}; }

SceneObject* FindByPath(Engine& e, const std::string& path) {
    SceneObject* found = nullptr;
    e.ForEachObject([&](SceneObject& o) {
        if (!found && o.Path() == path) found = &o;
    });
    return found;
}

}  // namespace

Driver::Driver(DriverHost& host) : host_(host) {
    logToken_ = log::AddListener([this](const LogLine& l) {
        if (logs_.size() < 100000) logs_.push_back(l);
    });
    eventToken_ = Platform().analytics().AddListener([this](const AnalyticsEvent& e) { events_.push_back(e); });
}

Driver::~Driver() {
    log::RemoveListener(logToken_);
    if (Engine::HasCurrent()) Platform().analytics().RemoveListener(eventToken_);
}

void Driver::Touch(int kind, float x, float y) {
    // Screenshots count from the top; touches count from the bottom.
    Input().Push(RawTouch{static_cast<RawTouchKind>(kind), 0, {x, static_cast<float>(Screen::height) - y}});
    host_.StepFrame();
}

void Driver::Tap(float x, float y) {
    Touch(static_cast<int>(RawTouchKind::Down), x, y);
    Touch(static_cast<int>(RawTouchKind::Up), x, y);
}

json Driver::Tree() {
    json objects = json::array();
    host_.engine().ForEachObject([&](SceneObject& o) {
        json j;
        j["path"] = o.Path();
        j["name"] = o.name;
        j["tag"] = o.tag;
        j["layer"] = o.layer;
        j["activeSelf"] = o.activeSelf();
        j["activeInHierarchy"] = o.activeInHierarchy();
        j["scene"] = o.scene() ? o.scene()->name() : "";
        const Vec3 p = o.transform().position();
        j["position"] = {p.x, p.y, p.z};
        if (auto r = ScreenRectOf(o)) j["screenRect"] = RectJson(*r);
        if (auto t = TextOf(o)) j["text"] = *t;
        json comps = json::array();
        for (auto& c : o.components()) {
            json cj{{"type", c->TypeName()}, {"enabled", c->enabled()}};
            if (dumpFields) cj["fields"] = dumpFields(*c);
            comps.push_back(std::move(cj));
        }
        j["components"] = std::move(comps);
        objects.push_back(std::move(j));
    });
    return objects;
}

json Driver::Find(const std::string& type) {
    json found = json::array();
    host_.engine().ForEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy() || !o.GetComponentByTypeName(type)) return;
        json j{{"path", o.Path()}};
        if (auto r = ScreenRectOf(o)) {
            const Vec2 c = r->Center();
            j["x"] = c.x;
            j["y"] = c.y;
        }
        found.push_back(std::move(j));
    });
    return found;
}

json Driver::Execute(const std::string& rawLine, bool& quit) {
    std::string line = rawLine;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') return Ok();
    const std::string& cmd = w[0];
    try {
        if (cmd == "step") {
            double s = 0;
            if (w.size() != 2 || !ParseDouble(w[1], s) || s < 0 || s > 24 * 3600) return Fail("usage: step SECONDS");
            const long frames = std::lround(s * 60.0);
            for (long i = 0; i < frames; ++i) host_.StepFrame();
            return Ok({{"time", host_.engine().time().time}, {"frames", frames}});
        }
        if (cmd == "frames") {
            long n = 0;
            if (w.size() != 2 || !ParseInt(w[1], n) || n < 0 || n > 10'000'000) return Fail("usage: frames N");
            for (long i = 0; i < n; ++i) host_.StepFrame();
            return Ok({{"time", host_.engine().time().time}});
        }
        if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
            double x = 0, y = 0;
            if (w.size() != 3 || !ParseDouble(w[1], x) || !ParseDouble(w[2], y))
                return Fail("usage: " + cmd + " X Y");
            if (cmd == "tap")
                Tap(static_cast<float>(x), static_cast<float>(y));
            else
                Touch(static_cast<int>(cmd == "down" ? RawTouchKind::Down
                                       : cmd == "move" ? RawTouchKind::Move
                                                       : RawTouchKind::Up),
                      static_cast<float>(x), static_cast<float>(y));
            return Ok();
        }
        if (cmd == "tree") return Ok({{"objects", Tree()}});
        if (cmd == "find") {
            if (w.size() != 2) return Fail("usage: find TYPE");
            return Ok({{"found", Find(w[1])}});
        }
        if (cmd == "tap-object") {
            const std::string path = Rest(line);
            if (path.empty()) return Fail("usage: tap-object PATH");
            SceneObject* o = FindByPath(host_.engine(), path);
            if (!o) return Fail("no object at " + path);
            auto r = ScreenRectOf(*o);
            if (!r) return Fail("object has no screen rectangle: " + path);
            const Vec2 c = r->Center();
            Tap(c.x, c.y);
            return Ok({{"x", c.x}, {"y", c.y}});
        }
        if (cmd == "screenshot") {
            const std::string file = Rest(line);
            if (file.empty()) return Fail("usage: screenshot FILE");
            if (!host_.Screenshot(file)) return Fail("could not write the screenshot " + file);
            return Ok({{"file", file}});
        }
        if (cmd == "logs") {
            json lines = json::array();
            for (auto& l : logs_)
                lines.push_back(json{{"level", l.level == LogLevel::Error     ? "error"
                                               : l.level == LogLevel::Warning ? "warning"
                                                                              : "info"},
                                     {"text", l.text}});
            logs_.clear();
            return Ok({{"lines", lines}});
        }
        if (cmd == "events") {
            json list = json::array();
            for (auto& e : events_) {
                json params = json::object();
                for (auto& [k, v] : e.params) params[k] = v;
                list.push_back(json{{"name", e.name}, {"params", params}});
            }
            events_.clear();
            return Ok({{"events", list}});
        }
        if (cmd == "sounds") {
            json list = json::array();
            AudioSystem& audio = host_.engine().Module<AudioSystem>();
            for (auto& s : audio.TakeStarts())
                list.push_back(json{{"clip", s.clipName},
                                    {"source", audio.SourceName(s.sourceId)},
                                    {"volume", s.volume},
                                    {"pitch", s.pitch},
                                    {"loop", s.loop}});
            return Ok({{"sounds", list}});
        }
        if (cmd == "scene") {
            json list = json::array();
            for (Scene* s : host_.engine().scenes().LoadedScenes())
                list.push_back(json{{"index", s->buildIndex()}, {"name", s->name()}});
            return Ok({{"scenes", list}});
        }
        if (cmd == "prefs") {
            json p = json::object();
            for (auto& [k, v] : Platform().prefs().Entries()) p[k] = v;
            return Ok({{"prefs", p}});
        }
        if (cmd == "quit") {
            quit = true;
            return Ok();
        }
    } catch (const std::exception& e) {
        return Fail(std::string("command failed: ") + e.what());
    }
    return Fail("unknown command: " + cmd);
}

namespace {
// Blank lines and comments get no reply.
bool Skipped(const std::string& line) {
    const size_t i = line.find_first_not_of(" \t\r");
    return i == std::string::npos || line[i] == '#';
}
}  // namespace

int Driver::RunControl(std::istream& in, std::ostream& out) {
    bool quit = false;
    for (std::string line; !quit && std::getline(in, line);) {
        if (Skipped(line)) continue;
        out << Execute(line, quit).dump() << "\n";
        out.flush();
    }
    return 0;
}

int Driver::RunScript(std::istream& in, std::ostream& out) {
    bool quit = false;
    int lineNo = 0;
    for (std::string line; !quit && std::getline(in, line);) {
        ++lineNo;
        if (Skipped(line)) continue;
        const json reply = Execute(line, quit);
        out << reply.dump() << "\n";
        out.flush();
        if (!reply.value("ok", false)) {
            log::Error("Script stopped at line " + std::to_string(lineNo) + ": " + reply.value("error", ""));
            return 1;
        }
    }
    return 0;
}

}  // namespace engine
