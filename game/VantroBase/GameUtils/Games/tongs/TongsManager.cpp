/*
 * Runs an endless run of rounds in which fruit is carried from its spots to a basket. StartRound
 * lays the fruit out and sets the counters; the forceps' events then lead to OnPicked, OnDropped
 * and OnReturned. The drop that brings _onGrass to zero closes the round and starts StartRound
 * again with a delay. The first round comes from the scene reveal, or from OnStart when there is
 * no game screen. The routine and the handlers share _roundOpen, the counters and _fruitOfSlot,
 * which ties a fruit object to the picture it shows.
 */
#include "VantroBase/GameUtils/Games/tongs/TongsManager.h"

#include <algorithm>

#include "balloons/core/RandomFromListGetter.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "screens/GameScreenHandler.h"

namespace {
constexpr float kNameAfterPlop = 0.2f;
constexpr float kHintDelay = 1.2f;
constexpr float kFruitScale = 0.9f;
}  // namespace

void TongsManager::Fields(engine::FieldVisitor& v) {
    v("fruitSprites", fruitSprites);
    v("fruitVoiceArray", fruitVoiceArray);
    v("fruitParent", fruitParent);
    v("fruitSpots", fruitSpots);
    v("fruitsPerRound", fruitsPerRound);
    v("forceps", forceps);
    v("tongs", tongs);
    v("basket", basket);
    v("tongsRenderer", tongsRenderer);
    v("openSprite", openSprite);
    v("closedSprite", closedSprite);
    v("pickAudioArray", pickAudioArray);
    v("dropAudioArray", dropAudioArray);
    v("returnVoiceArray", returnVoiceArray);
    v("allDoneAudioArray", allDoneAudioArray);
    v("nextRoundDelay", nextRoundDelay);
    v("fruitGrowTime", fruitGrowTime);
    hint.Fields(v);
    v.Method("HideTuto", [this] { HideTuto(); });
}

void TongsManager::RuntimeState(engine::StateWriter& w) const {
    w.Count("round", _round);
    w.Count("roundsCompleted", _roundsCompleted);
    w.Count("inBasket", _inBasket);
    w.Count("onGrass", _onGrass);
}

void TongsManager::OnCreate() {
    if (!Instance) Instance = this;
    BalloonGameManager::PlayGameMusic();
}

void TongsManager::OnDestroy() {
    // A second manager never took Instance, so its end must leave the first one registered.
    if (Instance == this) Instance.reset();
}

void TongsManager::OnEnable() {
    // The token is kept because OnDisable needs it to take this same subscription back.
    _revealToken = GameScreenHandler::OnSceneReveal.Subscribe([this] { StartRoutine(StartRound(0)); });
}

void TongsManager::OnDisable() { GameScreenHandler::OnSceneReveal.Unsubscribe(_revealToken); }

void TongsManager::OnStart() {
    HideTuto();
    // The listeners hold a Ref and test it before calling, because the forceps and the tongs may
    // still raise events when this manager is gone.
    engine::Ref<TongsManager> self(this);
    if (forceps) {
        forceps->onObjectPicked.AddListener([self](engine::Transform* t) {
            if (self) self->OnPicked(t);
        });
        forceps->onObjectDropped.AddListener([self](engine::Transform* t) {
            if (self) self->OnDropped(t);
        });
        forceps->onObjectReturned.AddListener([self](engine::Transform* t) {
            if (self) self->OnReturned(t);
        });
    }
    if (tongs) {
        tongs->onPointerDownEvent.AddListener([self] {
            if (self) self->HideTuto();
        });
        // The tongs are let go over the basket with a fruit: it goes to the basket's next place.
        tongs->onCorrectHandledEvent.AddListener([self] {
            // Asking for a place also uses it up: the basket's index moves on with each call, so
            // an extra call would skip a place.
            if (self && self->forceps && self->basket) self->forceps->dropOffset = self->basket->NextStoragePosition();
        });
    }
    // Without a game screen there is no reveal to wait for, so the round starts here.
    if (!GameScreenHandler::Instance) StartRoutine(StartRound(0));
}

bool TongsManager::HasContent() {
    std::string problem;
    if (fruitSprites.empty())
        problem = "has no fruit pictures";
    else if (!fruitParent || fruitParent->transform().childCount() == 0)
        problem = "has no fruit";
    else if (fruitSpots.empty())
        problem = "has no places for the fruit";
    else if (!forceps || !tongs || !basket)
        problem = "needs its tongs and its basket";
    if (problem.empty()) return true;
    // StartRound comes through here for each round, so the flag keeps the error to one line per
    // manager.
    if (!_reportedBadContent) engine::log::Error("TongsManager '" + gameObject().Path() + "' " + problem);
    _reportedBadContent = true;
    return false;
}

engine::Routine TongsManager::StartRound(float delay) {
    if (delay > 0) co_await engine::Seconds(delay);
    if (!HasContent()) co_return;
    ++_round;
    // No wait lies between here and the counters below, so the handlers do not meet an open round
    // with the last round's counts.
    _roundOpen = true;
    engine::Transform& parent = fruitParent->transform();
    // The fruit objects, also those that sit in the basket from the last round.
    std::vector<engine::SceneObject*> fruit;
    for (int i = 0; i < parent.childCount(); ++i) fruit.push_back(&parent.GetChild(i)->gameObject());
    if (basket)
        for (int i = 0; i < basket->transform().childCount(); ++i) {
            engine::SceneObject& o = basket->transform().GetChild(i)->gameObject();
            // The fruit carry a Container themselves, the type that Basket names here; children of
            // the basket without one are left where they are.
            if (o.GetComponent<Basket>()) fruit.push_back(&o);
        }
    // Basket fruit were added last, so sorting by name puts them back among the others.
    // FruitIndexOf relies on this order: Fruit0, Fruit1 and Fruit2 must land in entries 0, 1 and
    // 2.
    std::sort(fruit.begin(), fruit.end(), [](auto* a, auto* b) { return a->name < b->name; });
    // The smallest of the three numbers wins, but at least one: 4 per round with 6 fruit and 3
    // spots gives 3. HasContent has made sure of a fruit and a spot, so the upper bound is never
    // below the lower one, which std::clamp requires.
    const int count = std::clamp(fruitsPerRound, 1, std::min(static_cast<int>(fruit.size()),
                                                               static_cast<int>(fruitSpots.size())));
    // Slots not used this round stay at -1, which OnDropped takes as no name to say.
    _fruitOfSlot.assign(fruit.size(), -1);
    for (size_t i = 0; i < fruit.size(); ++i) {
        engine::SceneObject& f = *fruit[i];
        // A tween still running from the last round would pull against the place and scale set
        // below.
        engine::KillTweensOf(&f);
        f.transform().SetParent(&parent, true);
        const bool used = static_cast<int>(i) < count;
        f.SetActive(used);
        if (!used) continue;
        const int pick = RandomFromListGetter::GetRandomNonRepetitiveNumber(
            _usedFruit, static_cast<int>(fruitSprites.size()), true, static_cast<int>(fruitSprites.size()) / 2);
        _fruitOfSlot[i] = pick;
        if (auto* r = f.GetComponent<engine::SpriteRenderer>()) r->sprite = fruitSprites[static_cast<size_t>(std::max(pick, 0))];
        f.transform().SetLocalPosition(fruitSpots[i]);
        f.transform().SetLocalEulerAngles({0, 0, 0});
        f.transform().SetLocalScale({0, 0, 1});
        // The delay makes the fruit pop up one after another: the fourth (i = 3) starts at 0.24 s
        // and, with the default grow time of 0.35 s, is full size at 0.59 s.
        engine::DoScale(f.transform(), kFruitScale, fruitGrowTime).SetEase(engine::Ease::OutBack).SetDelay(0.08f * float(i));
        // OnDropped switched this collider off for fruit that reached the basket; without this it
        // could not be picked again.
        if (auto* c = f.GetComponent<Basket>()) c->SetColliderActive(true);
    }
    _onGrass = count;
    _inBasket = 0;
    // Starts the basket's places from the first again, now that the old fruit is out of it.
    if (basket) basket->_positionIndex = 0;
    SetTongsSprite(openSprite);
    if (hint.TakeCue()) {
        co_await engine::Seconds(kHintDelay);
        // Checked again after the wait, since the child may have put fruit in the basket, or even
        // finished the round, in the meantime.
        if (_roundOpen && _inBasket == 0) hint.Show(tongs->gameObject(), *fruitParent);
    }
}

void TongsManager::HideTuto() { hint.Hide(); }

void TongsManager::SetTongsSprite(const std::shared_ptr<engine::Sprite>& sprite) {
    if (tongsRenderer && sprite) tongsRenderer->sprite = sprite;
}

int TongsManager::FruitIndexOf(engine::SceneObject& fruit) const {
    if (!fruitParent) return -1;
    // Fruit objects are named by their slot ("Fruit2"); the slot knows the fruit it shows.
    const std::string& n = fruit.name;
    // The number starts at the first digit and std::stoi stops at the next other character:
    // "Fruit2" gives slot 2, and "Fruit12b" would give 12. A name without digits, or a slot past
    // the end, gives -1.
    const size_t digits = n.find_first_of("0123456789");
    if (digits == std::string::npos) return -1;
    const size_t slot = static_cast<size_t>(std::stoi(n.substr(digits)));
    return slot < _fruitOfSlot.size() ? _fruitOfSlot[slot] : -1;
}

void TongsManager::OnPicked(engine::Transform*) {
    SetTongsSprite(closedSprite);
    BalloonGameManager::PlayAudio(pickAudioArray);
}

void TongsManager::OnDropped(engine::Transform* fruit) {
    SetTongsSprite(openSprite);
    // Without a fruit the tongs still open, but nothing is counted.
    if (!fruit) return;
    // In the basket it stays: no more picking it up.
    if (auto* c = fruit->gameObject().GetComponent<Basket>()) c->SetColliderActive(false);
    ++_inBasket;
    _onGrass = std::max(0, _onGrass - 1);
    BalloonGameManager::PlayAudio(dropAudioArray);
    GameScreenHandler::SpawnStar(fruit->position());
    const int index = FruitIndexOf(fruit->gameObject());
    if (index >= 0 && static_cast<size_t>(index) < fruitVoiceArray.size() && fruitVoiceArray[static_cast<size_t>(index)])
        StartRoutine(BalloonGameManager::DelayPlayAudio({fruitVoiceArray[static_cast<size_t>(index)]}, kNameAfterPlop));
    // Closing the round before the cheering means a further drop cannot complete it twice. With 4
    // fruit, three drops leave _onGrass at 1 and return here; the fourth goes on.
    if (_onGrass > 0 || !_roundOpen) return;
    _roundOpen = false;
    ++_roundsCompleted;
    StartRoutine(BalloonGameManager::DelayPlayAudio(allDoneAudioArray, 1.2f));
    BalloonGameManager::PlayLevelCompleteAudio();
    GameScreenHandler::VictoryAnim();
    StartRoutine(StartRound(nextRoundDelay));
}

void TongsManager::OnReturned(engine::Transform*) {
    SetTongsSprite(openSprite);
    BalloonGameManager::PlayAudio(returnVoiceArray);
}

TOBBI_REGISTER_COMPONENT(TongsManager);
