/*
 * Runs a line-based command language against a live engine and answers in JSON, one reply to a
 * line. RunControl and RunScript read lines with ReadLine, drop blank ones and comments, and give
 * the rest to Execute, which splits the words, turns exceptions into failed replies and calls Run
 * to dispatch on the first word. Commands advance the host by frames, push touches, or describe
 * objects, sounds and scenes. Log lines and analytics events gather in buffers through listeners
 * set up in the constructor, until a command reports and empties them. Pixels in commands count
 * from the top-left, so y is flipped wherever the engine counts from the bottom.
 */
#include "engine/automation/Driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/SafeFile.h"
#include "engine/content/ComponentRegistry.h"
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

// `extra` must be a JSON object, since setting a key on an array or a plain value throws. "ok" is
// written last, so it wins over a field of that name.
json Ok(json extra = json::object()) {
    extra["ok"] = true;
    return extra;
}
json Fail(const std::string& error) { return json{{"ok", false}, {"error", error}}; }
// Input quoted back in an error, cut short so that a megabyte of junk is not echoed whole.
std::string Quoted(std::string_view s) {
    // Counted in bytes, so the cut may fall inside a UTF-8 character; Dump replaces such broken
    // bytes when the reply is written.
    constexpr size_t kShown = 200;
    return s.size() <= kShown ? std::string(s) : std::string(s.substr(0, kShown)) + "...";
}
json TooLong() { return Fail("command line longer than " + std::to_string(Driver::kMaxLineBytes) + " bytes; skipped"); }

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// Finite and within `limit` either way; "+1" and "-1" are both fine, "1e308", "nan", "inf" are not.
bool ParseNumber(std::string_view s, double limit, double& out) {
    // from_chars takes a leading '-' but not a '+', so one '+' is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out, std::chars_format::general);
    // Stopping short of the end rejects words such as "12px". The finite test is needed because
    // from_chars itself accepts "nan" and "inf". `out` may already be overwritten when this
    // returns false.
    return ec == std::errc() && p == end && std::isfinite(out) && std::fabs(out) <= limit;
}

// The whole word must be a decimal integer that fits a long: "1.5", "+5" and "" are refused, and
// so is a number that overflows.
bool ParseInt(const std::string& s, long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// The numbers after the command word, all of them screen pixels or world units.
bool ParseCoordinates(const std::vector<std::string>& w, size_t count, double* out) {
    // The count must match exactly, command word included. ScreenPoint relies on this to tell
    // "screen X Y" from "screen X Y Z".
    if (w.size() != count + 1) return false;
    for (size_t i = 0; i < count; ++i)
        if (!ParseNumber(w[i + 1], Driver::kMaxCoordinate, out[i])) return false;
    return true;
}

// The rest of the line after the command word (paths and type names may hold spaces).
std::string Rest(const std::string& line) {
    // Three steps: skip leading blanks, skip the command word, skip the blanks after it.
    // "tap-object  A/My Door " gives "A/My Door", with the inner space kept and the trailing one
    // cut.
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) return {};
    i = line.find_first_of(" \t", i);
    if (i == std::string::npos) return {};
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos) return {};
    size_t end = line.find_last_not_of(" \t\r");
    return line.substr(i, end - i + 1);
}

// The smallest rectangle covering both, where an absent one adds nothing. {0,0,10,10} and
// {20,5,10,10} give right and bottom edges of 30 and 15, so {0,0,30,15}.
std::optional<Rect> Union(std::optional<Rect> a, std::optional<Rect> b) {
    if (!a) return b;
    if (!b) return a;
    const float x0 = std::min(a->x, b->x), y0 = std::min(a->y, b->y);
    const float x1 = std::max(a->x + a->w, b->x + b->w), y1 = std::max(a->y + a->h, b->y + b->h);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// The first enabled component that yields a rectangle wins; a source that has none at the moment
// lets the search go on to the next, and at last to the collider.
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
            // Projection can swap which corner is lower, so the minimum and the absolute
            // difference are taken on both axes: corner y values of 300 and 200 give y 200 and
            // height 100.
            const Vec3 p0 = toScreen.MultiplyPoint(b.min()), p1 = toScreen.MultiplyPoint(b.max());
            return Rect{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
        }
    return std::nullopt;
}

// The object's own rectangle, or else what its active children show.
std::optional<Rect> ScreenRectOf(SceneObject& o) {
    // The descent stops on a branch at the first object with a rectangle of its own, so a child
    // reaching beyond its parent's picture does not widen the result.
    if (auto r = OwnScreenRect(o)) return r;
    std::optional<Rect> all;
    for (auto& child : o.children())
        if (child->activeInHierarchy()) all = Union(all, ScreenRectOf(*child));
    return all;
}

// The first text component answers even when it is disabled, unlike the rectangles above.
std::optional<std::string> TextOf(SceneObject& o) {
    for (auto& c : o.components())
        if (auto* t = dynamic_cast<TextSource*>(c.get())) return t->DisplayText();
    return std::nullopt;
}

json RectJson(const Rect& r) { return json{{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}; }

json Triple(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// An object with this scene path; an active one if there are several.
SceneObject* FindByPath(Engine& e, std::string_view path) {
    SceneObject* found = nullptr;
    e.ForEachObject([&](SceneObject& o) {
        // Once an active match is held, later objects are passed over before their path is even
        // built. An inactive match is kept only until an active one turns up, so among several
        // inactive ones the first stays.
        if ((found && found->activeInHierarchy()) || o.Path() != path) return;
        if (!found || o.activeInHierarchy()) found = &o;
    });
    return found;
}

// What a path names: "A/B" or "/A/B" (as `find` and `tree` print objects), and either with
// "#Type" or "#Type:k" (as `tree` prints references to components). A name holding '#' still works.
struct Target {
    // Exactly one of the two is filled by Resolve: an object with an empty error, or null with the
    // reason.
    SceneObject* object = nullptr;
    std::string error;
};

// "A/B#Door:1" splits into object "A/B", type "Door" and index 1, which asks for the second Door
// on that object. The component is only checked for; the result is the object that carries it.
Target Resolve(Engine& e, std::string_view path) {
    const std::string asked = Quoted(path);
    if (path.starts_with('/')) path.remove_prefix(1);
    // The whole text is tried as an object path before any split, which is what lets names with
    // '#' work.
    if (SceneObject* o = FindByPath(e, path)) return {o, ""};
    const size_t hash = path.rfind('#');
    if (hash == std::string_view::npos) return {nullptr, "no object at " + asked};
    const std::string_view objectPath = path.substr(0, hash);
    std::string_view type = path.substr(hash + 1);
    int index = 0;
    if (const size_t colon = type.rfind(':'); colon != std::string_view::npos) {
        const std::string_view digits = type.substr(colon + 1);
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // No digits at all, as in "Door:", also ends here, because from_chars reports an error on
        // empty input.
        if (ec != std::errc() || p != digits.data() + digits.size() || index < 0)
            return {nullptr, "bad component number in " + asked};
        type = type.substr(0, colon);
    }
    SceneObject* o = FindByPath(e, objectPath);
    if (!o) return {nullptr, "no object at " + asked};
    int seen = 0;
    // `seen` goes up only when the type matches, since && skips the right side otherwise, so the
    // index counts components of that type alone. The name must match exactly; subtypes do not
    // count here as they do in Find.
    for (auto& c : o->components())
        if (type == c->TypeName() && seen++ == index) return {o, ""};
    return {nullptr, "no component " + Quoted(path.substr(hash + 1)) + " on " + Quoted(objectPath)};
}

// "x" and "y" are the centre of the rectangle, the point TapObject would touch; they are left out
// when nothing of the object shows.
json Located(SceneObject& o) {
    json j{{"path", o.Path()}};
    if (auto r = ScreenRectOf(o)) {
        const Vec2 c = r->Center();
        j["x"] = c.x;
        j["y"] = c.y;
    }
    return j;
}

// A component's run-time state as a JSON object.
class JsonStateWriter final : public StateWriter {
public:
    void Flag(std::string_view name, bool value) override { values[std::string(name)] = value; }
    void Count(std::string_view name, long long value) override { values[std::string(name)] = value; }
    // JSON has no spelling for NaN or infinity, so both go out as null.
    void Number(std::string_view name, double value) override {
        values[std::string(name)] = std::isfinite(value) ? json(value) : json(nullptr);
    }
    void Text(std::string_view name, std::string_view value) override { values[std::string(name)] = std::string(value); }
    void Point(std::string_view name, Vec3 value) override { values[std::string(name)] = Triple(value); }
    json values = json::object();
};

}  // namespace

// Both listeners capture `this`, so the driver must stay at its address until the destructor has
// removed them.
Driver::Driver(DriverHost& host) : host_(host) {
    logToken_ = log::AddListener([this](const LogLine& l) {
        // Once the buffer is full, new lines are dropped and the oldest stay, until the `logs`
        // command empties it.
        if (logs_.size() < 100000) logs_.push_back(l);
    });
    eventToken_ = Platform().analytics().AddListener([this](const AnalyticsEvent& e) { events_.push_back(e); });
}

Driver::~Driver() {
    log::RemoveListener(logToken_);
    // The log listener is removed in any case, but the analytics service is asked for only while
    // an engine is current, as the driver may be destroyed after it.
    if (Engine::HasCurrent()) Platform().analytics().RemoveListener(eventToken_);
}

// Pushes one touch and steps one frame, so the game handles it before the next one arrives. With a
// screen 1080 high, y 100 from the top becomes 980 from the bottom.
void Driver::Touch(int kind, float x, float y) {
    // Screenshots count from the top; touches count from the bottom.
    Input().Push(RawTouch{static_cast<RawTouchKind>(kind), 0, {x, static_cast<float>(Screen::height) - y}});
    host_.StepFrame();
}

// Takes two frames: down and up must not fall in the same one, or the game could not see the press
// being held.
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
        j["position"] = Triple(o.transform().position());
        j["rotation"] = Triple(o.transform().eulerAngles());
        j["scale"] = Triple(o.transform().lossyScale());
        // "screenRect" and "text" are present only when the object has them, so a reader must test
        // for the key.
        if (auto r = ScreenRectOf(o)) j["screenRect"] = RectJson(*r);
        if (auto t = TextOf(o)) j["text"] = *t;
        json comps = json::array();
        for (auto& c : o.components()) {
            json cj{{"type", c->TypeName()}, {"enabled", c->enabled()}};
            // The field dump is optional and set from outside; without it components carry no
            // "fields".
            if (dumpFields) cj["fields"] = dumpFields(*c);
            JsonStateWriter state;
            c->RuntimeState(state);
            // A component that reports no run-time state gets no "state" key rather than an empty
            // object.
            if (!state.values.empty()) cj["state"] = std::move(state.values);
            comps.push_back(std::move(cj));
        }
        j["components"] = std::move(comps);
        objects.push_back(std::move(j));
    });
    return objects;
}

// Finding nothing is not a failure: the reply is an empty list, and the reason Resolve gives is
// dropped. Inactive objects are left out on both routes.
json Driver::Find(const std::string& typeOrPath) {
    json found = json::array();
    // A bare word is a type (its subtypes too); failing that, or with '/' or '#', a path.
    if (typeOrPath.find_first_of("/#") == std::string::npos) {
        host_.engine().ForEachObject([&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (auto& c : o.components())
                if (IsComponentTypeOf(c->TypeName(), typeOrPath)) {
                    // Returning after the first hit lists an object once, even if several of its
                    // components match.
                    found.push_back(Located(o));
                    return;
                }
        });
        // With no component of that type, the word is tried as a path, so a root object can be
        // found by its bare name.
        if (!found.empty()) return found;
    }
    const Target t = Resolve(host_.engine(), typeOrPath);
    if (t.object && t.object->activeInHierarchy()) found.push_back(Located(*t.object));
    return found;
}

json Driver::TapObject(const std::string& path) {
    const Target t = Resolve(host_.engine(), path);
    if (!t.object) return Fail(t.error);
    // For an object that only groups others this is the area spanned by its active children, and
    // its centre may lie between them: children at x 0 to 10 and 20 to 30 are tapped at x 15.
    auto r = ScreenRectOf(*t.object);
    if (!r) return Fail("object has no screen rectangle: " + Quoted(path));
    const Vec2 c = r->Center();
    Tap(c.x, c.y);
    return Ok({{"x", c.x}, {"y", c.y}});
}

// World to screen pixels through the main camera, y down from the top as taps are.
json Driver::ScreenPoint(const std::vector<std::string>& w) {
    double v[3] = {0, 0, 0};
    // Three numbers are tried first. With two, the first call fails on the word count before
    // writing anything, so z stays 0.
    if (!ParseCoordinates(w, 3, v) && !ParseCoordinates(w, 2, v)) return Fail("usage: screen X Y [Z] (world units)");
    const Camera* cam = Camera::main();
    if (!cam) return Fail("no main camera");
    const Vec3 p = cam->WorldToScreenPoint({static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
    // The camera's point counts y from the bottom, so it is flipped to match what `tap` takes.
    return Ok({{"x", p.x}, {"y", static_cast<float>(Screen::height) - p.y}});
}

// The world point of a screen pixel, on the plane z = 0 where the scene lies.
json Driver::WorldPoint(const std::vector<std::string>& w) {
    double v[2] = {0, 0};
    if (!ParseCoordinates(w, 2, v)) return Fail("usage: world X Y (screen pixels from the top-left)");
    const Camera* cam = Camera::main();
    if (!cam) return Fail("no main camera");
    // The depth given to the camera is its distance to the plane: a camera at z = -10 gives 10.
    // This holds for a camera looking straight along the z axis.
    const float distance = -cam->transform().position().z;
    const Vec3 p = cam->ScreenToWorldPoint(
        {static_cast<float>(v[0]), static_cast<float>(Screen::height) - static_cast<float>(v[1]), distance});
    return Ok({{"x", p.x}, {"y", p.y}, {"z", p.z}});
}

json Driver::Screenshot(const std::string& file) {
    if (file.empty()) return Fail("usage: screenshot FILE");
    // A std::string can carry a NUL, but a C file call would stop at it and use a shorter name.
    if (file.find('\0') != std::string::npos) return Fail("the file name holds a NUL byte");
    // Said here, before drawing; the writer checks again when it writes.
    if (const std::string why = RegularFileProblem(file); !why.empty())
        return Fail("cannot write the screenshot " + Quoted(file) + ": " + why);
    // Marks where the log stands, so that only an error logged during this attempt is quoted in
    // the reply. The search below runs backwards to pick the latest one.
    const size_t before = logs_.size();
    if (host_.Screenshot(file)) return Ok({{"file", file}});
    std::string error = "could not write the screenshot " + Quoted(file);
    for (size_t i = logs_.size(); i > before; --i)
        if (logs_[i - 1].level == LogLevel::Error) {
            error += " (" + logs_[i - 1].text + ")";
            break;
        }
    return Fail(error);
}

json Driver::Execute(const std::string& rawLine, bool& quit) {
    std::string line = rawLine;
    // Lines from files with CRLF endings keep their '\r', since ReadLine removes only the '\n'.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // ReadLine already limits what comes from a stream; this covers callers that pass a line
    // directly.
    if (line.size() > kMaxLineBytes) return TooLong();
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') return Ok();
    // Whatever a command throws, including from the frames it steps, becomes a failed reply, so
    // the reading loops carry on with a well-formed answer.
    try {
        return Run(w, line, quit);
    } catch (const std::exception& e) {
        return Fail(std::string("command failed: ") + e.what());
    } catch (...) {
        return Fail("command failed");
    }
}

json Driver::Run(const std::vector<std::string>& w, const std::string& line, bool& quit) {
    const std::string& cmd = w[0];
    if (cmd == "step") {
        double s = 0;
        if (w.size() != 2 || !ParseNumber(w[1], kMaxStepSeconds, s) || s < 0)
            return Fail("usage: step SECONDS (0 to " + std::to_string(static_cast<int>(kMaxStepSeconds)) + ")");
        // Sixty frames make a second, rounded to the nearest: 0.5 gives 30 frames, 0.01 gives 1
        // and 0.005 gives none. The reply carries the count for this reason.
        const long frames = std::lround(s * 60.0);
        for (long i = 0; i < frames; ++i) host_.StepFrame();
        return Ok({{"time", host_.engine().time().time}, {"frames", frames}});
    }
    if (cmd == "frames") {
        long n = 0;
        if (w.size() != 2 || !ParseInt(w[1], n) || n < 0 || n > kMaxFrames)
            return Fail("usage: frames N (0 to " + std::to_string(kMaxFrames) + ")");
        for (long i = 0; i < n; ++i) host_.StepFrame();
        return Ok({{"time", host_.engine().time().time}});
    }
    if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
        double p[2] = {0, 0};
        // All four take the same two numbers. Each of `down`, `move` and `up` steps one frame, so
        // a drag is spelled out as one down, some moves and one up.
        if (!ParseCoordinates(w, 2, p)) return Fail("usage: " + cmd + " X Y");
        const float x = static_cast<float>(p[0]), y = static_cast<float>(p[1]);
        if (cmd == "tap")
            Tap(x, y);
        else
            Touch(static_cast<int>(cmd == "down"   ? RawTouchKind::Down
                                   : cmd == "move" ? RawTouchKind::Move
                                                   : RawTouchKind::Up),
                  x, y);
        return Ok();
    }
    if (cmd == "tree") return Ok({{"objects", Tree()}});
    if (cmd == "find") {
        const std::string what = Rest(line);
        if (what.empty()) return Fail("usage: find TYPE | find PATH");
        return Ok({{"found", Find(what)}});
    }
    if (cmd == "tap-object") {
        const std::string path = Rest(line);
        if (path.empty()) return Fail("usage: tap-object PATH");
        return TapObject(path);
    }
    if (cmd == "screen") return ScreenPoint(w);
    if (cmd == "world") return WorldPoint(w);
    if (cmd == "screenshot") return Screenshot(Rest(line));
    if (cmd == "logs") {
        json lines = json::array();
        for (auto& l : logs_)
            lines.push_back(json{{"level", l.level == LogLevel::Error     ? "error"
                                           : l.level == LogLevel::Warning ? "warning"
                                                                          : "info"},
                                 {"text", l.text}});
        // Emptying the buffer means a line is reported once, and makes room again if the limit had
        // been reached.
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
        // The source name is its current path while it lives and the path last known after it
        // dies. It is empty once the audio system has forgotten the source.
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
        // Only raises the flag: the caller still writes this reply, then leaves its loop.
        quit = true;
        return Ok();
    }
    return Fail("unknown command: " + Quoted(cmd));
}

// Indent -1 keeps the reply on one line, which is what separates replies in the stream. Invalid
// UTF-8 is replaced because the default handler throws, and the loops call this outside the try
// block of Execute.
std::string Driver::Dump(const json& reply) { return reply.dump(-1, ' ', false, json::error_handler_t::replace); }

namespace {

// Blank lines and comments get no reply.
bool Skipped(const std::string& line) {
    // '\r' counts as blank, so an empty line with a CRLF ending is skipped too.
    const size_t i = line.find_first_not_of(" \t\r");
    return i == std::string::npos || line[i] == '#';
}

enum class LineRead { Line, TooLong, End };

// One line without its '\n'. Past `limit` bytes the rest of the line is read and dropped, so an
// endless line costs no more memory than a long one.
LineRead ReadLine(std::istream& in, std::string& line, size_t limit) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return LineRead::End;
    bool any = false, tooLong = false;
    for (;;) {
        const int c = buffer->sbumpc();
        // sbumpc returns an int so that the byte 0xFF stays distinct from the end of the stream.
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // End is reported only when nothing was read. A last line without '\n' is returned as
            // a line, and the next call reports the end.
            if (!any) return LineRead::End;
            break;
        }
        any = true;
        if (c == '\n') break;
        // Exactly `limit` bytes still fit; the next one marks the line as too long.
        if (line.size() < limit)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

}  // namespace

// A failed command is answered and the session goes on, so the result is 0 whether input ends or
// `quit` comes.
int Driver::RunControl(std::istream& in, std::ostream& out) {
    bool quit = false;
    std::string line;
    // `quit` is tested before the read, so that after quitting the loop does not block waiting for
    // another line.
    for (LineRead r; !quit && (r = ReadLine(in, line, kMaxLineBytes)) != LineRead::End;) {
        if (r == LineRead::Line && Skipped(line)) continue;
        out << Dump(r == LineRead::TooLong ? TooLong() : Execute(line, quit)) << "\n";
        // The other end may wait for this reply before it sends its next command, so it must not
        // linger in the stream's buffer.
        out.flush();
    }
    return 0;
}

// Unlike RunControl, the first failed command ends the run with 1, after its reply has been
// written.
int Driver::RunScript(std::istream& in, std::ostream& out) {
    bool quit = false;
    int lineNo = 0;
    std::string line;
    for (LineRead r; !quit && (r = ReadLine(in, line, kMaxLineBytes)) != LineRead::End;) {
        // Counted before skipping, so the number in the error matches the line in the script with
        // its blanks and comments.
        ++lineNo;
        if (r == LineRead::Line && Skipped(line)) continue;
        const json reply = r == LineRead::TooLong ? TooLong() : Execute(line, quit);
        out << Dump(reply) << "\n";
        out.flush();
        if (!reply.value("ok", false)) {
            log::Error("Script stopped at line " + std::to_string(lineNo) + ": " + reply.value("error", ""));
            return 1;
        }
    }
    return 0;
}

}  // namespace engine
