/*
 * Runs a connect-the-dots picture: a pen is dragged, or dots are tapped, in hierarchy order until
 * the last dot is reached and the picture gets its full colours. OnStart finds the pen, validates
 * the scene and prepares the dots; Begin then plays the entrance and opens play after a delay.
 * Drags and taps both end in OnPenHover, which alone moves _currentDotIndex on. That index names
 * the next dot to reach, so it starts at 1 and returns to 0 on completion; the pen's tag and the
 * pulsing highlight have to change together with it.
 */
#include "templates/connect_the_dots/CTDHandler.h"

#include <algorithm>

#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/Tappable.h"
#include "VantroBase/GameUtils/Scripts/Basic/TimerHoverAction.h"
#include "app/AppServices.h"
#include "app/AudioHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SortingGroup.h"
#include "screens/GameScreenHandler.h"
#include "templates/connect_the_dots/CTDPen.h"
#include "templates/sequence/MiniGame.h"
#include "templates/slide_puzzle/PuzzleHint.h"

namespace VantroBase::GameTemplates::ConnectTheDots::Scripts {

using VantroBase::Core::Scripts::MiniGame;
using VantroBase::GameUtils::Connect_The_Dots::Scripts::CTDPen;
using VantroBase::GameUtils::Scripts::Container;
using VantroBase::GameUtils::Scripts::SpriteRendererGroup;
using VantroBase::GameUtils::Scripts::Tappable;

namespace {
constexpr engine::Color kGreen{0, 1, 0, 1};
// Seconds between the entrances of neighbouring dots: dot 0 starts at once, dot 4 after 0.6.
constexpr float kDotStagger = 0.15f;
constexpr float kPenMoveSeconds = 0.5f;
}  // namespace

void CTDHandler::Fields(engine::FieldVisitor& v) {
    v("onDotConnected", onDotConnected);
    v("onAllDotsConnected", onAllDotsConnected);
    v("circleColliderRadius", circleColliderRadius);
    v("finalImageStartColor", finalImageStartColor);
    v("dotsRenderLst", dotsRenderLst);
    v("dotScale", dotScale);
    v("_finalImage", _finalImage);
    v("_dotsImage", _dotsImage);
    v("dotsParent", dotsParent);
    v("numberClips", numberClips);
    v("connectSound", connectSound);
    v("introSound", introSound);
    v("completeSound", completeSound);
    // The hint adds its own entries to the same visitor.
    hint.Fields(v);
    v.Method("OnGameInit", [this] { OnGameInit(); });
    v.Method("GameCompleted", [this] { GameCompleted(); });
}

void CTDHandler::RuntimeState(engine::StateWriter& w) const {
    w.Count("dots", _dotsCount);
    w.Count("currentDotIndex", _currentDotIndex);
    w.Count("connections", _connections);
    w.Flag("ready", _ready);
    w.Flag("completed", _completed);
    w.Flag("refused", _refused);
    if (const CTDPen* pen = Pen()) w.Text("penTag", pen->tagToCompare);
}

CTDPen* CTDHandler::Pen() const { return _pen.get(); }

// Needs _pen to be looked up first. The checks run in order and only the first problem is logged;
// OnStart and Begin dereference the pen, the dots and their looks without asking again, relying on
// a true result here.
bool CTDHandler::Validate() {
    const engine::SceneObject* parent = dotsParent.get();
    const size_t dots = parent ? parent->children().size() : 0;
    std::string problem;
    // A missing parent counts as zero dots and is refused here, so the later code can use
    // dotsParent directly. Looks beyond the number of dots are allowed and ignored.
    if (dots < static_cast<size_t>(kMinDots))
        problem = std::to_string(dots) + " dots (a picture needs at least " + std::to_string(kMinDots) + ")";
    else if (dotsRenderLst.size() < dots)
        problem = std::to_string(dotsRenderLst.size()) + " dot looks for " + std::to_string(dots) + " dots";
    else if (std::any_of(dotsRenderLst.begin(), dotsRenderLst.begin() + static_cast<long>(dots),
                         [](const auto& t) { return !t; }))
        problem = "a dot look that is missing";
    else if (!_pen)
        problem = "no pen";
    if (problem.empty()) return true;
    engine::log::Error("CTDHandler '" + gameObject().Path() + "': refused: " + problem);
    return false;
}

void CTDHandler::OnStart() {
    _pen = gameObject().GetComponentInChildren<CTDPen>(true);
    if (!Validate()) {
        // Nothing to play: show the picture and let the sequence move on rather than leave the child stuck.
        _refused = true;
        // _ready stays false on this path, so a later OnGameInit records its request but Begin
        // returns at once.
        if (engine::SceneObject* parent = dotsParent.get()) parent->SetActive(false);
        if (CTDPen* pen = Pen()) pen->gameObject().SetActive(false);
        if (MiniGame* game = GetComponent<MiniGame>()) game->EndGame(1);
        return;
    }
    CTDPen& pen = *Pen();
    // The pen starts on dot 0, which therefore counts as reached; the first target is dot 1.
    _currentDotIndex = 1;
    pen.SetTagToCompare(DotName(1));
    pen.isDraggable = false;
    if (SpriteRendererGroup* picture = _finalImage.get()) {
        // An empty group is filled from its children first, otherwise the start colour would have
        // no renderers to act on.
        if (picture->IsEmpty()) picture->PopulateSpriteRenderersWithChildren();
        picture->SetColor(finalImageStartColor);
        picture->SetSortingLayer("Background");
    }
    InitializeDots();
    const MiniGame* game = GetComponent<MiniGame>();
    // Begins right away if the start request came before this frame, or if no sequence exists to
    // send one. Otherwise OnGameInit begins the game later.
    if (_initRequested || !game || !game->gameSequenceHandler) Begin();
}

// The order of the children under dotsParent is the order of play. The list of looks gets the same
// length with empty entries, so one index serves both lists.
void CTDHandler::PopulateDotsTransformsList() {
    _dotsPositionTransforms.clear();
    for (const auto& child : dotsParent->children()) _dotsPositionTransforms.emplace_back(child.get());
    _dotsCount = static_cast<int>(_dotsPositionTransforms.size());
    _dotsRenderTransforms.assign(_dotsPositionTransforms.size(), {});
}

// Gives each dot a name that is also the tag on its Container and Tappable. The pen's tagToCompare
// holds the name of the next dot, so these strings must stay equal for a dot to be recognised.
// Components already on the dot are reused and their settings overwritten.
void CTDHandler::InitializeDots() {
    PopulateDotsTransformsList();
    for (int i = 0; i < _dotsCount; ++i) {
        engine::SceneObject& dot = *_dotsPositionTransforms[static_cast<size_t>(i)];
        dot.name = DotName(i);
        auto* collider = dot.GetComponent<engine::CircleCollider2D>();
        if (!collider) collider = dot.AddComponent<engine::CircleCollider2D>();
        collider->radius = circleColliderRadius;
        collider->isTrigger = false;
        Container* container = dot.GetComponent<Container>();
        if (!container) container = dot.AddComponent<Container>();
        container->tagToCompare = dot.name;
        Tappable* tappable = dot.GetComponent<Tappable>();
        if (!tappable) tappable = dot.AddComponent<Tappable>();
        tappable->tagToCompare = dot.name;
        // Taps stay off during the entrance; the delayed step in Begin turns them on.
        tappable->isTappable = false;
    }
    AddRenderDots();
    AddTappingCallbacks();
    // Set last, because Begin uses the looks and the listeners that the calls above put in place.
    _ready = true;
}

// Replaces what the scene placed under each dot with the look of the same index. The first child
// named InteractionColliderObjectName survives; further ones of that name are removed with the
// rest.
void CTDHandler::AddRenderDots() {
    for (int i = 0; i < _dotsCount; ++i) {
        engine::SceneObject& dot = *_dotsPositionTransforms[static_cast<size_t>(i)];
        bool keptCollider = false;
        for (const auto& child : dot.children()) {
            if (child->name == InteractionColliderObjectName && !keptCollider) {
                keptCollider = true;
                continue;
            }
            child->SetActive(false);
            engine().Destroy(child.get());
        }
        // Created after the old children are cleared, or the loop above would remove the new look
        // too.
        engine::SceneObject* look = engine::Instantiate(*dotsRenderLst[static_cast<size_t>(i)],
                                                        dot.transform().position(), {0, 0, 0}, &dot.transform());
        _dotsRenderTransforms[static_cast<size_t>(i)] = look;
        // Scales the dot, not the look, so the look inherits it. Begin reads this scale as the
        // target of the entrance, so it must be set before then.
        dot.transform().SetLocalScale({dotScale, dotScale, dotScale});
        auto* group = dot.GetComponent<engine::SortingGroup>();
        if (!group) group = dot.AddComponent<engine::SortingGroup>();
        group->sortingLayerName = "Midground";
        // With 5 dots the orders run 5, 4, 3, 2, 1.
        group->sortingOrder = _dotsCount - i;  // earlier dots draw above later ones
    }
}

// Each listener captures its index by value, so the dot list must keep its order after this point.
void CTDHandler::AddTappingCallbacks() {
    for (int i = 0; i < _dotsCount; ++i)
        if (auto* tappable = _dotsPositionTransforms[static_cast<size_t>(i)]->GetComponent<Tappable>())
            tappable->onTap.AddListener([this, i] { OnDotTapped(i); });
}

void CTDHandler::OnGameInit() {
    // The sequence may start the level before its first frame has prepared the dots.
    _initRequested = true;
    if (_ready) Begin();
}

// Both OnStart and OnGameInit can lead here; _begun lets the entrance run and the listeners be
// added once only.
void CTDHandler::Begin() {
    if (!_ready || _begun) return;
    _begun = true;
    Play(introSound);
    CTDPen& pen = *Pen();
    const int n = _dotsCount;
    engine::SceneObject& first = *_dotsPositionTransforms[0];
    // The positions of the first and last dots must be read before the loop below moves the dots
    // to their parent's origin.
    pen.transform().SetPosition(first.transform().position());
    // The trail begins with the last dot and then the first, so the closing edge is there from the
    // start. With 4 dots the positions added over the game are 3, 0, 1, 2, 3, a closed outline.
    pen.AddCompletedPosition(_dotsPositionTransforms[static_cast<size_t>(n - 1)]->transform().position());
    pen.AddCompletedPosition(first.transform().position());
    if (SpriteRendererGroup* picture = _finalImage.get()) picture->FadeIn(0.75f, 0, picture->Alpha());
    for (int i = 0; i < n; ++i) {
        engine::Transform& t = _dotsPositionTransforms[static_cast<size_t>(i)]->transform();
        const engine::Vec3 position = t.localPosition(), scale = t.localScale();
        // Each dot grows from nothing at the parent's origin out to the place and scale it had,
        // which are saved just above.
        t.SetLocalPosition({0, 0, 0});
        t.SetLocalScale({0, 0, 0});
        const float delay = static_cast<float>(i) * kDotStagger;
        engine::DoLocalMove(t, position, 1.3f).SetEase(engine::Ease::OutBack).SetDelay(delay);
        engine::DoScale(t, scale, 1.3f).SetEase(engine::Ease::OutBack).SetDelay(delay);
    }
    if (pen.hoverAction) pen.hoverAction->OnTimerEnd.AddListener([this] { OnPenHover(); });
    pen.onPointerDownEvent.AddListener([this] { hint.Hide(); });
    // With 10 dots this is 10 * 0.15 + 0.5 = 2.0 seconds. The first pulse, the pen's appearance
    // and the opening of play all use this delay.
    const float d = static_cast<float>(n) * kDotStagger + 0.5f;
    // The pulse scales the look, a child of the dot, so it does not compete with the entrance
    // tween on the dot's own scale.
    HandleNextDotTween(&_dotsRenderTransforms[static_cast<size_t>(_currentDotIndex)]->transform(), d);
    pen.RendererInit(d);
    Invoke("StartPlay", d, [this] {
        if (_completed) return;
        if (CTDPen* p = Pen()) p->isDraggable = true;
        if (engine::SceneObject* look = _dotsRenderTransforms[0].get())
            SpriteRendererGroup::Require(*look).DoColor(kGreen, 0.5f);
        for (const auto& dot : _dotsPositionTransforms)
            if (dot)
                if (auto* tappable = dot->GetComponent<Tappable>()) tappable->isTappable = true;
        SpeakNumber(0);
        // The hint leads from the pen to dot 1, so it is shown only while dot 1 is still the
        // target.
        if (hint.TakeCue() && _currentDotIndex == 1)
            if (CTDPen* p = Pen()) Core::GameTemplates::ShowHintFromTo(hint, p->gameObject(), *_dotsPositionTransforms[1]);
    });
}

// Records that the current target was reached. With 5 dots, targets 1, 2 and 3 move the index to
// 2, 3 and 4; target 4 finishes the picture, leaving _connections at 4, one less than the number
// of dots.
void CTDHandler::OnPenHover() {
    // A finished picture stays finished, whatever touches it afterwards.
    if (_completed || !_begun) return;
    hint.Hide();
    CTDPen& pen = *Pen();
    const int i = _currentDotIndex, n = _dotsCount;
    if (i <= 0 || i >= n) return;
    const engine::Vec3 reached = _dotsPositionTransforms[static_cast<size_t>(i)]->transform().position();
    ++_connections;
    if (connectSound && AppServices::audio) AppServices::audio->PlaySoundWithVariation(connectSound);
    SpeakNumber(i);
    if (i < n - 1) {
        if (i == n - 2) engine::log::Info("CUrrentDotIndex else if : " + std::to_string(i));
        // The reached point is a world position, while SetInitialPos is given one in the space of
        // the pen's parent; without a parent the two are the same.
        pen.SetInitialPos(pen.transform().parent() ? pen.transform().parent()->InverseTransformPoint(reached) : reached);
        pen.AddCompletedPosition(reached);
        // Index and tag advance together, and before HandleHighlights, which pulses the dot at the
        // index and paints the one before it.
        _currentDotIndex = i + 1;
        pen.SetTagToCompare(DotName(i + 1));
        HandleHighlights();
        onDotConnected.Invoke();
        return;
    }
    engine::log::Info("CUrrentDotIndex : " + std::to_string(i));
    pen.SetInitialPos(pen.transform().parent() ? pen.transform().parent()->InverseTransformPoint(reached) : reached);
    pen.AddCompletedPosition(reached);
    // Zero tells HandleHighlights that no target is left, so it stops the pulse and paints all the
    // looks. onDotConnected is not raised for this last dot; GameCompleted raises
    // onAllDotsConnected instead.
    _currentDotIndex = 0;
    _completed = true;
    pen.isDraggable = false;
    for (const auto& dot : _dotsPositionTransforms)
        if (dot)
            if (auto* tappable = dot->GetComponent<Tappable>()) tappable->isTappable = false;
    Invoke("GameCompleted", 0, [this] { GameCompleted(); });
    HandleHighlights();
}

// A tap counts only on the dot whose name the pen is waiting for. It is scored through OnPenHover
// at once, and the pen then travels to the dot as a visible follow-up.
void CTDHandler::OnDotTapped(int index) {
    CTDPen* pen = Pen();
    if (_completed || !pen || index < 0 || index >= _dotsCount) return;
    if (_dotsPositionTransforms[static_cast<size_t>(index)]->name != pen->tagToCompare) return;
    OnPenHover();
    // Dragging is off while the pen travels, so the finger and the tween do not both move it; the
    // tween's completion turns it back on.
    pen->isDraggable = false;
    if (index > _dotsCount - 2) return;  // the last dot: the picture is finishing
    // OnPenHover has already moved the index on, so one less is the tapped dot: tapping dot 2
    // makes the index 3 and the pen goes to 2.
    const int to = index == 0 ? 0 : _currentDotIndex - 1;
    engine::KillTweensOf(&pen->gameObject());
    engine::DoMove(pen->transform(), _dotsPositionTransforms[static_cast<size_t>(to)]->transform().position(),
                   kPenMoveSeconds)
        .OnComplete([this] {
            if (CTDPen* p = Pen(); p && !_completed) p->isDraggable = true;
        });
}

// Call after _currentDotIndex has changed. An index of 3 pulses look 3 and paints look 2 green.
void CTDHandler::HandleHighlights() {
    if (_currentDotIndex > 0 && _currentDotIndex < _dotsCount) {
        HandleNextDotTween(&_dotsRenderTransforms[static_cast<size_t>(_currentDotIndex)]->transform(), 0);
        if (engine::SceneObject* look = _dotsRenderTransforms[static_cast<size_t>(_currentDotIndex - 1)].get())
            SpriteRendererGroup::Require(*look).SetColor(kGreen);
    } else if (_currentDotIndex == 0) {
        HandleNextDotTween(nullptr, 0);
        for (const auto& look : _dotsRenderTransforms)
            if (look) SpriteRendererGroup::Require(*look).SetColor(kGreen);
    }
}

// Moves the pulse to another look, or just stops it when given null. At most one look pulses at a
// time.
void CTDHandler::HandleNextDotTween(engine::Transform* g, float delay) {
    if (_nextDotTween.IsActive()) {
        // The old look may be caught in mid-pulse, so its saved scale is put back before the tween
        // is killed; otherwise it would stay slightly too large or small.
        if (engine::SceneObject* pulsing = _pulsing.get()) pulsing->transform().SetLocalScale(_pulseStartScale);
        _nextDotTween.Kill();
    }
    _pulsing = nullptr;
    if (!g) return;
    _pulsing = &g->gameObject();
    _pulseStartScale = g->localScale();
    // The loop has no end of its own and runs until the next call kills it.
    _nextDotTween = engine::DoScale(*g, 1.1f, 0.3f)
                        .SetEase(engine::Ease::InOutSine)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .SetDelay(delay);
}

// Clears away the pen, its lines and the dots while the picture comes forward, then announces the
// end. The pen and both image groups are optional here, and a missing one just skips its effect.
void CTDHandler::GameCompleted() {
    CTDPen* pen = Pen();
    if (pen) {
        pen->FadeLines(0.6f);
        if (SpriteRendererGroup* group = pen->GetSpriteRendererGroup()) group->FadeOut(0.6f);
    }
    if (SpriteRendererGroup* dots = _dotsImage.get()) {
        // Collected again right before the fade, so that renderers added since the scene was
        // loaded are included.
        dots->PopulateSpriteRenderersWithChildren();
        dots->FadeOut(0.6f);
    }
    if (SpriteRendererGroup* picture = _finalImage.get()) {
        // White removes the tint of finalImageStartColor over one second. The growth by a tenth
        // starts half a second in and ends at 1.5 seconds.
        picture->DoColor(engine::Color::White(), 1.0f);
        engine::Transform& t = picture->transform();
        engine::DoScale(t, t.localScale() * 1.1f, 1.0f).SetEase(engine::Ease::InOutBack).SetDelay(0.5f);
    }
    Play(completeSound);
    engine::log::Info("All Dots Connected");
    onAllDotsConnected.Invoke();
    if (GameScreenHandler::Instance) GameScreenHandler::SpawnStar(transform().position());
}

// Clips are matched to dots by index, so clip 0 belongs to the first dot. A dot past the end of
// the list, or one with an empty entry, stays silent.
void CTDHandler::SpeakNumber(int dot) const {
    if (dot < 0 || dot >= static_cast<int>(numberClips.size()) || !AppServices::audio) return;
    if (const auto& clip = numberClips[static_cast<size_t>(dot)]) AppServices::audio->PlaySound(clip);
}

void CTDHandler::Play(const std::shared_ptr<engine::AudioClip>& clip) const {
    if (clip && AppServices::audio) AppServices::audio->PlaySound(clip);
}

}  // namespace VantroBase::GameTemplates::ConnectTheDots::Scripts

using VantroBase::GameTemplates::ConnectTheDots::Scripts::CTDHandler;
TOBBI_REGISTER_COMPONENT(CTDHandler);
