// Contacts and triggers: which pairs touch after a step, and the enter/stay/exit callbacks that
// follow. Nothing here runs user code while Box2D is stepping.
#include <algorithm>
#include <optional>

#include "PhysicsShapes2D.h"
#include "PhysicsWorldState2D.h"

namespace engine {

using physics2d::FromB2;

SceneObject& Collision2D::otherObject() const { return other->gameObject(); }
Transform& Collision2D::otherTransform() const { return other->transform(); }

bool PhysicsWorld2D::State::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    // Triggers pair up in Box2D too (it never pushes them apart), so that their candidates come
    // from its own pair finding; whether they overlap is tested after the step.
    const ColliderEntry* ea = s_.Entry(IdOf(a));
    const ColliderEntry* eb = s_.Entry(IdOf(b));
    return ea && eb && s_.owner.LayersInteract(ea->layer, eb->layer);
}

void PhysicsWorld2D::State::Listener::BeginContact(b2Contact* contact) {
    // Only data is kept here; the callbacks come after the step.
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) return;
    const uint32_t ia = IdOf(contact->GetFixtureA()), ib = IdOf(contact->GetFixtureB());
    if (!ia || !ib || ia == ib) return;
    const Vec2 va = FromB2(contact->GetFixtureA()->GetBody()->GetLinearVelocity());
    const Vec2 vb = FromB2(contact->GetFixtureB()->GetBody()->GetLinearVelocity());
    const PairKey key = PairKey::Of(ia, ib);
    s_.beginVelocities.emplace_back(key, key.lo == ia ? vb - va : va - vb);
}

PhysicsEvent PhysicsWorld2D::State::MakeEvent(PhysicsEvent::Kind kind, bool trigger, const TouchRecord& r) {
    PhysicsEvent ev{kind, trigger, r, {}, {}, {}, {}};
    if (const ColliderEntry* e = Entry(r.key.lo)) {
        ev.lo = e->collider;
        ev.loBody = e->body;
    }
    if (const ColliderEntry* e = Entry(r.key.hi)) {
        ev.hi = e->collider;
        ev.hiBody = e->body;
    }
    return ev;
}

void PhysicsWorld2D::State::Query(const b2AABB& aabb, std::vector<b2Fixture*>& out) {
    struct Collect : b2QueryCallback {
        std::vector<b2Fixture*>* out;
        bool ReportFixture(b2Fixture* f) override {
            if (IdOf(f)) out->push_back(f);
            return true;
        }
    } collect;
    collect.out = &out;
    out.clear();
    world->QueryAABB(&collect, aabb);
}

namespace {

bool Overlapping(const b2Fixture* f, const b2Fixture* g) {
    return b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, f->GetBody()->GetTransform(), g->GetBody()->GetTransform());
}

// Box2D pairs nothing with a body that is neither dynamic nor joined without collision; those
// pairs (a kinematic body, a joined one) are looked for by hand, as few bodies are either.
bool PairedByBox2D(const b2Body* a, const b2Body* b) {
    if (a->GetType() != b2_dynamicBody && b->GetType() != b2_dynamicBody) return false;
    for (const b2JointEdge* j = a->GetJointList(); j; j = j->next)
        if (j->other == b && !j->joint->GetCollideConnected()) return false;
    return true;
}

}  // namespace

void PhysicsWorld2D::CollectContacts() {
    State& s = *s_;

    // Solid contacts and trigger candidates, straight from Box2D's list: linear in the pairs it
    // keeps, however crowded the world is.
    auto& next = s.nextTouching;
    next.clear();
    auto& nextTriggers = s.nextTriggers;
    nextTriggers.clear();
    for (b2Contact* c = s.world->GetContactList(); c; c = c->GetNext()) {
        const b2Fixture* fa = c->GetFixtureA();
        const b2Fixture* fb = c->GetFixtureB();
        const uint32_t ia = State::IdOf(fa), ib = State::IdOf(fb);
        if (!ia || !ib || ia == ib) continue;
        if (fa->IsSensor() || fb->IsSensor()) {
            // Box2D's own flag is from before the step; the callbacks see where things are now.
            const ColliderEntry* ea = s.Entry(ia);
            const ColliderEntry* eb = s.Entry(ib);
            if (ea && eb && LayersInteract(ea->layer, eb->layer) && Overlapping(fa, fb))
                nextTriggers.push_back(PairKey::Of(ia, ib));
            continue;
        }
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        TouchRecord r;
        r.key = PairKey::Of(ia, ib);
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        const Vec2 normal = r.key.lo == ia ? FromB2(wm.normal) : -FromB2(wm.normal);
        r.pointCount = c->GetManifold()->pointCount;
        for (int i = 0; i < r.pointCount; ++i) r.points[i] = {FromB2(wm.points[i]), normal, wm.separations[i]};
        next.push_back(r);
    }
    auto byKey = [](const TouchRecord& x, const TouchRecord& y) { return x.key < y.key; };
    std::stable_sort(next.begin(), next.end(), byKey);
    // Colliders made of several pieces touch once.
    next.erase(std::unique(next.begin(), next.end(),
                           [](const TouchRecord& x, const TouchRecord& y) { return x.key == y.key; }),
               next.end());

    // Triggers Box2D does not pair: an exact overlap test against what the broadphase finds, only
    // around the few bodies that need it. Two static shapes never trigger each other.
    auto lookAround = [&](b2Fixture* f, bool wantTriggersOnly) {
        const uint32_t id = State::IdOf(f);
        const ColliderEntry* e = s.Entry(id);
        if (!e) return;
        b2Body* body = f->GetBody();
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        s.Query(box, s.found);
        for (b2Fixture* g : s.found) {
            const uint32_t gid = State::IdOf(g);
            const b2Body* gb = g->GetBody();
            if (gid == id || gb == body || (wantTriggersOnly && !g->IsSensor())) continue;
            if (gb->GetType() == b2_staticBody && body->GetType() == b2_staticBody) continue;
            if (PairedByBox2D(body, gb)) continue;
            const ColliderEntry* other = s.Entry(gid);
            if (!other || !LayersInteract(e->layer, other->layer)) continue;
            if (Overlapping(f, g)) nextTriggers.push_back(PairKey::Of(id, gid));
        }
    };
    for (b2Body* b = s.world->GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        const bool kinematic = b->GetType() == b2_kinematicBody;
        if (!kinematic && !b->GetJointList()) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (f->IsSensor() || kinematic) lookAround(f, !f->IsSensor());
    }
    std::sort(nextTriggers.begin(), nextTriggers.end());
    nextTriggers.erase(std::unique(nextTriggers.begin(), nextTriggers.end()), nextTriggers.end());

    // Differences with the last step become events: exits first, then enters, then stays.
    auto& events = s.events;
    events.clear();
    auto add = [&](PhysicsEvent::Kind kind, bool trigger, const TouchRecord& r) {
        events.push_back(s.MakeEvent(kind, trigger, r));
    };
    auto beganWith = [&](const PairKey& k) {
        for (const auto& [key, v] : s.beginVelocities)
            if (key == k) return v;
        return Vec2{};
    };
    using Kind = PhysicsEvent::Kind;
    {
        size_t i = 0, j = 0;
        const auto& old = s.triggers;
        while (i < old.size() || j < nextTriggers.size()) {
            if (j == nextTriggers.size() || (i < old.size() && old[i] < nextTriggers[j]))
                add(Kind::Exit, true, TouchRecord{old[i++]});
            else if (i == old.size() || nextTriggers[j] < old[i])
                add(Kind::Enter, true, TouchRecord{nextTriggers[j++]});
            else {
                add(Kind::Stay, true, TouchRecord{nextTriggers[j++]});
                ++i;
            }
        }
    }
    {
        size_t i = 0, j = 0;
        const auto& old = s.touching;
        while (i < old.size() || j < next.size()) {
            if (j == next.size() || (i < old.size() && old[i].key < next[j].key)) {
                add(Kind::Exit, false, old[i++]);
            } else if (i == old.size() || next[j].key < old[i].key) {
                next[j].relativeVelocity = beganWith(next[j].key);
                add(Kind::Enter, false, next[j++]);
            } else {
                next[j].relativeVelocity = old[i].relativeVelocity;
                add(Kind::Stay, false, next[j++]);
                ++i;
            }
        }
    }
    auto rank = [](Kind k) { return k == Kind::Exit ? 0 : k == Kind::Enter ? 1 : 2; };
    std::stable_sort(events.begin(), events.end(),
                     [&](const PhysicsEvent& x, const PhysicsEvent& y) { return rank(x.kind) < rank(y.kind); });
    s.touching.swap(next);
    s.triggers.swap(nextTriggers);
    s.unannounced.clear();
    for (const PhysicsEvent& ev : events)
        if (ev.kind == Kind::Enter) s.unannounced.emplace_back(ev.touch.key, ev.trigger);
}

void PhysicsWorld2D::DeliverEvents() {
    // Handlers cannot start a step (Simulate refuses), so the list stays put while it is walked.
    for (size_t i = 0; i < s_->events.size(); ++i) Deliver(s_->events[i]);
    s_->events.clear();
    s_->unannounced.clear();
}

void PhysicsWorld2D::Deliver(const PhysicsEvent& ev) {
    using Kind = PhysicsEvent::Kind;
    if (ev.kind == Kind::Enter) std::erase(s_->unannounced, std::make_pair(ev.touch.key, ev.trigger));
    // An enter or stay still holds while both colliders keep their ids and the pair is current; an
    // exit needs only both colliders alive. Handlers may change any of that between two calls, and
    // any such change bumps the generation.
    uint64_t checkedAt = s_->generation - 1;
    auto live = [&]() {
        Collider2D* lo = ev.lo.get();
        Collider2D* hi = ev.hi.get();
        if (!lo || !hi) return false;
        if (ev.kind == Kind::Exit || checkedAt == s_->generation) return true;
        if (lo->physicsId_ != ev.touch.key.lo || hi->physicsId_ != ev.touch.key.hi) return false;
        const bool current =
            ev.trigger ? std::binary_search(s_->triggers.begin(), s_->triggers.end(), ev.touch.key)
                       : std::binary_search(s_->touching.begin(), s_->touching.end(), ev.touch,
                                            [](const TouchRecord& x, const TouchRecord& y) { return x.key < y.key; });
        if (current) checkedAt = s_->generation;
        return current;
    };

    auto sendTo = [&](SceneObject& o, auto&& call) {
        Ref<SceneObject> alive(&o);
        for (size_t i = 0;; ++i) {
            if (!alive || !live() || !o.activeInHierarchy() || physics2d::Doomed(o)) return;
            const auto& comps = o.components();
            if (i >= comps.size()) return;
            Component* c = comps[i].get();
            if (!c->isActiveAndEnabled()) continue;
            if (auto* cb = dynamic_cast<PhysicsCallbacks2D*>(c)) call(*cb);
        }
    };

    auto side = [&](bool selfIsLo) {
        if (!live()) return;
        Collider2D& self = selfIsLo ? *ev.lo : *ev.hi;
        Collider2D& other = selfIsLo ? *ev.hi : *ev.lo;
        const Ref<Rigidbody2D>& selfBody = selfIsLo ? ev.loBody : ev.hiBody;
        const Ref<Rigidbody2D>& otherBody = selfIsLo ? ev.hiBody : ev.loBody;
        std::optional<Collision2D> collision;  // made for the first listener only
        auto makeCollision = [&]() -> const Collision2D& {
            if (collision) return *collision;
            collision.emplace();
            collision->collider = &self;
            collision->other = &other;
            collision->otherBody = otherBody.get();
            // Stored normals and velocities run from lo to hi; each side sees them from the other.
            const float flip = selfIsLo ? -1.0f : 1.0f;
            const int points = ev.kind == Kind::Exit ? 0 : ev.touch.pointCount;
            for (int i = 0; i < points; ++i) {
                TouchPoint2D p = ev.touch.points[i];
                p.normal = p.normal * flip;
                collision->contacts.push_back(p);
            }
            collision->relativeVelocity = ev.touch.relativeVelocity * -flip;
            return *collision;
        };
        Ref<Collider2D> otherRef(&other);
        auto call = [&](PhysicsCallbacks2D& cb) {
            if (!otherRef) return;
            if (ev.trigger) {
                if (ev.kind == Kind::Enter)
                    cb.OnTriggerEnter2D(other);
                else if (ev.kind == Kind::Stay)
                    cb.OnTriggerStay2D(other);
                else
                    cb.OnTriggerExit2D(other);
            } else {
                if (ev.kind == Kind::Enter)
                    cb.OnCollisionEnter2D(makeCollision());
                else if (ev.kind == Kind::Stay)
                    cb.OnCollisionStay2D(makeCollision());
                else
                    cb.OnCollisionExit2D(makeCollision());
            }
        };
        SceneObject& own = self.gameObject();
        sendTo(own, call);
        if (Rigidbody2D* body = selfBody.get(); body && &body->gameObject() != &own) sendTo(body->gameObject(), call);
    };

    side(true);
    side(false);
}

}  // namespace engine
