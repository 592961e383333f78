// Balloon data sets and how an entry dresses a balloon; the non-repeating picker; travel and sway.
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "game/TestBalloon.h"
#include "balloons/core/BalloonDataSO.h"
#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonEffectDirection.h"
#include "balloons/core/BalloonEntryResolver.h"
#include "balloons/core/BalloonMainMovement.h"
#include "balloons/core/BalloonTapHandler.h"
#include "balloons/core/RandomFromListGetter.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Catalog.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/core/Time.h"

namespace balloon_data_test {

using engine::Color;
using engine::Vec3;

namespace {

// Each call allocates a new sprite, so comparing pointers tells which source a sprite came from.
// The name only helps when a failure is read.
std::shared_ptr<engine::Sprite> MakeSprite(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}
// Two zero samples are enough here, because the tests compare clips by pointer and never play
// them.
std::shared_ptr<engine::AudioClip> MakeClip(const std::string& name) {
    return engine::AudioClip::FromSamples(name, {0, 0});
}

// The test balloon with its pictures, and one more tinted part.
struct Balloon : TestBalloon {
    // Null until MakeBalloon adds the renderer. It stands for a part that is tinted but is neither
    // the body nor the attachment.
    engine::SpriteRenderer* ribbon = nullptr;
};

// Shared fixture for the tests below. GoogleTest builds a new fixture object for each test, so
// changes a test makes to the set or the entry do not reach the next one.
class BalloonDataTest : public TestWorld {
protected:
    // Builds a fresh balloon whose body and attachment both show templateSprite. A test can then
    // prove that a part was left alone by finding that same pointer still there.
    Balloon MakeBalloon() {
        // Aggregate initialisation fills the TestBalloon base and leaves ribbon at its null
        // default until it is assigned below.
        Balloon b{TestBalloon::Of(engine::Instantiate(*balloonTemplate))};
        b.body->sprite = templateSprite;
        b.attachment->sprite = templateSprite;
        b.ribbon = Make("Ribbon", b.root)->AddComponent<engine::SpriteRenderer>();
        // Replaces the whole list, so the ribbon is the one part that receives the pop colour
        // through it.
        b.setter->balloonOtherSpriteRenderersToGetColored = {b.ribbon};
        return b;
    }
    // A set and an entry whose own values all differ from the set's, so a result tells its source.
    void SetUp() override {
        TestWorld::SetUp();
        set.balloonSprite = MakeSprite("set body");
        set.separateBalloonSprite = MakeSprite("set second");
        set.balloonColor = {0.1f, 0.2f, 0.3f, 1};
        // The show flags differ as well, true here and false in the entry, so a colour taken from
        // one source with the flag of the other would be caught.
        set.showBalloonColor = true;
        set.balloonPopEffectColor = {0, 1, 0, 1};
        set.balloonPopAudio = MakeClip("set pop");
        set.balloonPopEffectScale = 3;
        set.balloonsMoveSpeed = 5;
        set.balloonsMoveDirection = BalloonMoveDirection::Left;
        set.balloonEffectType = BalloonEffectType::Vertical;
        set.balloonEffectSpeed = 7;
        set.balloonEffectAmplitude = 0.7f;
        entry.balloonSprite = MakeSprite("entry body");
        entry.separateBalloonSprite = MakeSprite("entry second");
        entry.balloonColor = {0.9f, 0.8f, 0.7f, 1};
        entry.showBalloonColor = false;
        entry.balloonPopEffectColor = {1, 0, 0, 1};
        entry.balloonAttachmentSprite = MakeSprite("entry attachment");
        entry.balloonPopAudio = MakeClip("entry pop");
        entry.balloonPopEffectScale = 0.5f;
        entry.balloonMoveSpeed = 9;
        entry.balloonMoveDirection = BalloonMoveDirection::Right;
        // This switch is part of the entry's sway data, not an override flag. With the sway
        // override raised it decides whether the balloon sways at all, so it must be true for the
        // entry case of the sway rule to expect movement.
        entry.isShowBalloonEffect = true;
        entry.balloonEffectType = BalloonEffectType::Horizontal;
        entry.balloonEffectSpeed = 4;
        entry.balloonEffectAmplitude = 0.25f;
    }

    // Must be set before MakeBalloon runs. As a member initializer it is ready before SetUp.
    std::shared_ptr<engine::Sprite> templateSprite = MakeSprite("template");
    // The data's clip is the pop sound itself.
    std::shared_ptr<engine::TemplateAsset> balloonTemplate =
        BalloonTemplate(R"("isPopAudioFromGameScreenHandler": false)");
    // SetUp fills in values only. The override flags of the entry and the "same for all" flags of
    // the set keep their defaults, so each test raises just the ones it is about.
    BalloonDataSO set;
    BalloonData entry;
};

// The source a resolved value is expected to come from, in falling order of priority.
enum class From { Entry, Set, Default };

}  // namespace

// ---- entry resolution ----------------------------------------------------------------------

TEST_F(BalloonDataTest, EachPropertyComesFromTheEntryThenTheSetThenItsDefault) {
    using R = BalloonEntryResolver;
    // Each rule: how to raise the entry's override and the set's flag, and what each source gives.
    struct Rule {
        const char* name;
        // Translates the two abstract flags into the fields this property really uses. The field
        // names differ per property, and for the pop sound the set's flag is the presence of a
        // clip.
        std::function<void(BalloonDataSO&, BalloonData&, bool entryFlag, bool setFlag)> flags;
        // Resolves the property and compares it with the expected source. The set is passed as
        // non-const because resolving a random attachment records the pick in the set's history.
        std::function<void(BalloonDataSO&, const BalloonData&, From)> expect;
        bool setAlwaysCounts = false;  // no set flag: without an override the set's value applies
    };
    const std::vector<Rule> rules = {
        {"pop effect colour",
         [](BalloonDataSO& s, BalloonData& e, bool ef, bool sf) {
             e.overRideBalloonPopEffectColor = ef;
             s.isSamePopEffectColorForAll = sf;
         },
         [](BalloonDataSO& s, const BalloonData& e, From f) {
             // With neither flag raised the pop colour is plain white, not the green stored in the
             // set: a stored value counts only when its flag is up.
             const Color want = f == From::Entry ? e.balloonPopEffectColor
                                : f == From::Set ? s.balloonPopEffectColor
                                                 : Color{1, 1, 1, 1};
             EXPECT_EQ(R::PopEffectColor(s, e), want);
         }},
        {"body sprite",
         [](BalloonDataSO& s, BalloonData& e, bool ef, bool sf) {
             e.overRideBalloonSprite = ef;
             s.isSameBalloonSpriteForAll = sf;
         },
         [](BalloonDataSO& s, const BalloonData& e, From f) {
             // Null means "no sprite chosen". The setter ignores a null body sprite, so the
             // template's picture survives.
             EXPECT_EQ(R::BalloonSprite(s, e), f == From::Entry ? e.balloonSprite
                                               : f == From::Set ? s.balloonSprite
                                                                : nullptr);
         }},
        {"second sprite",
         [](BalloonDataSO& s, BalloonData& e, bool ef, bool sf) {
             e.overRideSeparateBalloonForAnyPurpose = ef;
             s.isSameSeparateBalloonForAnyPurpose = sf;
         },
         [](BalloonDataSO& s, const BalloonData& e, From f) {
             EXPECT_EQ(R::SeparateBalloonSprite(s, e), f == From::Entry ? e.separateBalloonSprite
                                                       : f == From::Set ? s.separateBalloonSprite
                                                                        : nullptr);
         }},
        {"body colour",
         [](BalloonDataSO& s, BalloonData& e, bool ef, bool sf) {
             e.isOwnBalloonColor = ef;
             s.isSameBalloonColorForAll = sf;
         },
         [](BalloonDataSO& s, const BalloonData& e, From f) {
             const auto got = R::BalloonColor(s, e);
             // The colour comes back as an optional, since no colour value could mean "leave the
             // tint alone". An ASSERT in a lambda leaves only the lambda, so the remaining rules
             // still run.
             ASSERT_EQ(got.has_value(), f != From::Default);
             // In the default case the assertion above passes with an empty optional, and reading
             // through it below would be undefined behaviour.
             if (!got) return;
             EXPECT_EQ(got->color, f == From::Entry ? e.balloonColor : s.balloonColor);
             // Colour and show flag must come from the same source; they are resolved as a pair.
             EXPECT_EQ(got->show, f == From::Entry ? e.showBalloonColor : s.showBalloonColor);
         }},
        {"pop effect scale (the set always has one)",
         [](BalloonDataSO&, BalloonData& e, bool ef, bool) { e.overRideBalloonPopEffectScale = ef; },
         [](BalloonDataSO& s, const BalloonData& e, From f) {
             // Has no branch for the default, because the loop turns that case into the set's
             // before calling this.
             EXPECT_FLOAT_EQ(R::PopEffectScale(s, e),
                             f == From::Entry ? e.balloonPopEffectScale : s.balloonPopEffectScale);
         },
         true},
        {"pop sound (the set's counts when it has one)",
         [](BalloonDataSO& s, BalloonData& e, bool ef, bool sf) {
             e.overRideBalloonPopAudio = ef;
             // Creates a new clip or clears the field, so the check has to compare with the clip
             // held by this set and not with the fixture's.
             s.balloonPopAudio = sf ? MakeClip("set pop") : nullptr;
         },
         [](BalloonDataSO& s, const BalloonData& e, From f) {
             const auto got = R::PopAudio(s, e);
             // An empty optional means no source supplied a sound. That differs from an optional
             // holding a null clip, which an overriding entry may give.
             ASSERT_EQ(got.has_value(), f != From::Default);
             if (got) {
                 EXPECT_EQ(*got, f == From::Entry ? e.balloonPopAudio : s.balloonPopAudio);
             }
         }},
        {"attachment (the set's is a random pick)",
         [](BalloonDataSO& s, BalloonData& e, bool ef, bool sf) {
             e.overRideAttachment = ef;
             s.hasRandomAttachments = sf;
             // With a single sprite the random pick can only be this one, which makes the expected
             // result fixed.
             s.randomAttachmentSpriteArray = {MakeSprite("only attachment")};
         },
         [](BalloonDataSO& s, const BalloonData& e, From f) {
             const BalloonAttachmentChoice got = R::Attachment(s, e);
             // Whether to apply is checked apart from the sprite, because a null sprite with apply
             // set is a valid request to hide the attachment.
             EXPECT_EQ(got.apply, f != From::Default);
             EXPECT_EQ(got.sprite, f == From::Entry ? e.balloonAttachmentSprite
                                   : f == From::Set ? s.randomAttachmentSpriteArray[0]
                                                    : nullptr);
         }},
        {"travel",
         [](BalloonDataSO& s, BalloonData& e, bool ef, bool sf) {
             e.overRideBalloonMovement = ef;
             s.canBalloonsMove = sf;
         },
         [](BalloonDataSO& s, const BalloonData& e, From f) {
             const BalloonMovementChoice got = R::Movement(s, e);
             // An override alone makes the balloon travel; the entry has no separate switch for
             // it. The set does have one, canBalloonsMove.
             EXPECT_EQ(got.canMove, f != From::Default);
             // Direction and speed are checked even when the balloon does not travel, which fixes
             // the resting values at Top and 0.
             EXPECT_EQ(got.direction, f == From::Entry ? e.balloonMoveDirection
                                      : f == From::Set ? s.balloonsMoveDirection
                                                       : BalloonMoveDirection::Top);
             EXPECT_FLOAT_EQ(got.speed, f == From::Entry ? e.balloonMoveSpeed
                                        : f == From::Set ? s.balloonsMoveSpeed
                                                         : 0.0f);
         }},
        {"sway",
         [](BalloonDataSO& s, BalloonData& e, bool ef, bool sf) {
             e.overRideBalloonEffectType = ef;
             s.isShowBalloonEffect = sf;
         },
         [](BalloonDataSO& s, const BalloonData& e, From f) {
             const BalloonEffectChoice got = R::Effect(s, e);
             // Holds for the entry case only because SetUp switched the entry's own sway on. The
             // raised override by itself does not make the balloon sway.
             EXPECT_EQ(got.canEffect, f != From::Default);
             EXPECT_EQ(got.type, f == From::Entry ? e.balloonEffectType
                                 : f == From::Set ? s.balloonEffectType
                                                  : BalloonEffectType::Horizontal);
             EXPECT_FLOAT_EQ(got.speed, f == From::Entry ? e.balloonEffectSpeed
                                        : f == From::Set ? s.balloonEffectSpeed
                                                         : 0.0f);
             EXPECT_FLOAT_EQ(got.amplitude, f == From::Entry ? e.balloonEffectAmplitude
                                            : f == From::Set ? s.balloonEffectAmplitude
                                                             : 0.0f);
         }},
    };
    // One combination of the two flags and the source that should win under it.
    struct Case {
        bool entryFlag, setFlag;
        From from;
    };
    // The four combinations of two flags. The first row is the one that proves priority: with both
    // raised, the entry wins.
    const std::vector<Case> cases = {
        {true, true, From::Entry}, {true, false, From::Entry}, {false, true, From::Set}, {false, false, From::Default}};
    for (const Rule& rule : rules) {
        for (const Case& c : cases) {
            // Names the rule and the flags in a failure message, since the same assertions run for
            // many combinations.
            SCOPED_TRACE(std::string(rule.name) + " entry=" + std::to_string(c.entryFlag) +
                         " set=" + std::to_string(c.setFlag));
            // A fresh set for each case, filled with values but no flags. Flags raised for one
            // rule, or a history written by the attachment pick, therefore cannot leak into the
            // next case.
            BalloonDataSO s;
            s.balloonSprite = set.balloonSprite;
            s.separateBalloonSprite = set.separateBalloonSprite;
            s.balloonColor = set.balloonColor;
            s.showBalloonColor = set.showBalloonColor;
            s.balloonPopEffectColor = set.balloonPopEffectColor;
            s.balloonPopAudio = set.balloonPopAudio;
            s.balloonPopEffectScale = set.balloonPopEffectScale;
            s.balloonsMoveSpeed = set.balloonsMoveSpeed;
            s.balloonsMoveDirection = set.balloonsMoveDirection;
            s.balloonEffectType = set.balloonEffectType;
            s.balloonEffectSpeed = set.balloonEffectSpeed;
            s.balloonEffectAmplitude = set.balloonEffectAmplitude;
            // A copy, so the override raised by this rule is gone again for the next one.
            BalloonData e = entry;
            rule.flags(s, e, c.entryFlag, c.setFlag);
            // A rule whose set value always counts never reaches the default. With both flags down
            // the pop effect scale is still expected to be the set's 3.
            rule.expect(s, e, rule.setAlwaysCounts && c.from == From::Default ? From::Set : c.from);
        }
    }
}

// An override is decided by its flag, not by whether the entry's value looks useful: zero, false
// and null all replace what the set offers.
TEST_F(BalloonDataTest, OverridesThatSwitchThingsOffStillCount) {
    using R = BalloonEntryResolver;
    // Travel override at speed 0: travelling, in place.
    entry.overRideBalloonMovement = true;
    entry.balloonMoveSpeed = 0;
    // The set's travel is not switched on here, so canMove can only come from the entry's
    // override.
    const BalloonMovementChoice still = R::Movement(set, entry);
    EXPECT_TRUE(still.canMove);
    EXPECT_FLOAT_EQ(still.speed, 0);
    // Sway override with the entry's sway off beats a set that sways.
    set.isShowBalloonEffect = true;
    entry.overRideBalloonEffectType = true;
    entry.isShowBalloonEffect = false;
    EXPECT_FALSE(R::Effect(set, entry).canEffect);
    // An overriding entry without a sprite hides the attachment; without a clip it still applies none.
    entry.overRideAttachment = true;
    entry.balloonAttachmentSprite = nullptr;
    // The null sprite must arrive with apply true. With apply false the setter would not be asked
    // to hide anything and the template's attachment would stay visible.
    const BalloonAttachmentChoice hidden = R::Attachment(set, entry);
    EXPECT_TRUE(hidden.apply);
    EXPECT_EQ(hidden.sprite, nullptr);
    entry.overRideBalloonPopAudio = true;
    entry.balloonPopAudio = nullptr;
    // Checks the optional first, because the next line reads through it. The value inside is a
    // null clip, which is distinct from having no answer.
    ASSERT_TRUE(R::PopAudio(set, entry).has_value());
    EXPECT_EQ(*R::PopAudio(set, entry), nullptr);
}

// The used-index history lives in the set itself, so successive calls for different balloons share
// one cycle.
TEST_F(BalloonDataTest, RandomAttachmentsCycleThroughTheSetsHistory) {
    set.hasRandomAttachments = true;
    for (int i = 0; i < 5; ++i) set.randomAttachmentSpriteArray.push_back(MakeSprite("a" + std::to_string(i)));
    set.usedRandomAttachmentIndexSet = {4};  // left over from an earlier game: the history is not reset
    std::set<engine::Sprite*> shown;
    // Index 4 is already used, so four picks must take 0, 1, 2 and 3 in some order, each once.
    // Collecting pointers in a set makes any repeat show up as a smaller size.
    for (int i = 0; i < 4; ++i) shown.insert(BalloonEntryResolver::Attachment(set, entry).sprite.get());
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_FALSE(shown.count(set.randomAttachmentSpriteArray[4].get()));
    // The four new picks join the leftover one, which fills the history for five sprites.
    EXPECT_EQ(set.usedRandomAttachmentIndexSet.size(), 5u);

    // Random attachments asked for but none authored: one error line, the template's attachment stays.
    set.randomAttachmentSpriteArray.clear();
    // The history still holds five indices here, but the empty sprite list is what decides:
    // nothing is applied.
    const BalloonAttachmentChoice none = BalloonEntryResolver::Attachment(set, entry);
    EXPECT_FALSE(none.apply);
    EXPECT_EQ(CountLogged("has no attachment sprites"), 1);
}

// ---- applying through the setter -----------------------------------------------------------

TEST_F(BalloonDataTest, ApplyingALookDressesEveryPartInTurn) {
    // This balloon gets an entry that overrides most properties. The second one below gets an
    // entry that overrides none, to show which parts then stay as the template made them.
    Balloon b = MakeBalloon();
    entry.overRideBalloonPopEffectColor = true;
    entry.overRideBalloonSprite = true;
    entry.isOwnBalloonColor = true;  // recorded, not shown
    entry.overRideBalloonPopEffectScale = true;
    entry.overRideBalloonPopAudio = true;
    entry.overRideAttachment = true;
    // Resolves the look properties and hands each result to the setter, which passes them on to
    // the tap handler and the renderers.
    BalloonEntryResolver::ApplyLook(set, entry, *b.setter);

    EXPECT_EQ(b.tap->popEffectColor, entry.balloonPopEffectColor);
    EXPECT_EQ(b.setter->GetBalloonPopEffectColor(), entry.balloonPopEffectColor);
    EXPECT_EQ(b.ribbon->color, entry.balloonPopEffectColor);  // the other parts take the pop colour
    EXPECT_EQ(b.setter->GetBalloonSprite(), entry.balloonSprite);
    EXPECT_EQ(b.setter->GetBalloonColor(), entry.balloonColor);
    // The entry's colour has its show flag off, so the setter remembers it while the body keeps
    // its white tint.
    EXPECT_EQ(b.body->color, Color::White());
    EXPECT_FLOAT_EQ(b.tap->popEffectScaleFactor, 0.5f);
    EXPECT_EQ(b.tap->popAudio, entry.balloonPopAudio);
    EXPECT_EQ(b.attachment->sprite, entry.balloonAttachmentSprite);
    // Giving a real sprite also leaves the attachment's object active.
    EXPECT_TRUE(b.tap->GetAttachmentGoStatus());

    // A plain entry in a plain set: white pop colour, the set's scale and clip, the rest untouched.
    Balloon plain = MakeBalloon();
    // A default entry has no overrides, and the set still has no "same for all" flags. The set's
    // green pop colour is therefore skipped, while its scale of 3 and its clip apply because they
    // need no flag.
    BalloonEntryResolver::ApplyLook(set, BalloonData{}, *plain.setter);
    EXPECT_EQ(plain.tap->popEffectColor, Color(1, 1, 1, 1));
    EXPECT_EQ(plain.body->sprite, templateSprite);
    EXPECT_EQ(plain.attachment->sprite, templateSprite);
    EXPECT_EQ(plain.body->color, Color::White());
    EXPECT_FLOAT_EQ(plain.tap->popEffectScaleFactor, 3);
    EXPECT_EQ(plain.tap->popAudio, set.balloonPopAudio);

    // The set's colour with its show flag tints the body.
    set.isSameBalloonColorForAll = true;
    // Applies a second look to the same balloon: only the set's colour flag has changed since the
    // first call.
    BalloonEntryResolver::ApplyLook(set, BalloonData{}, *plain.setter);
    EXPECT_EQ(plain.body->color, set.balloonColor);
}

// Calls the setter's operations directly, without the resolver, and checks the component each one
// ends up in.
TEST_F(BalloonDataTest, SetterOperationsReachTheirParts) {
    Balloon b = MakeBalloon();
    b.setter->SetSortingOrder(6);
    EXPECT_EQ(b.body->sortingOrder, 6);
    // The thread is drawn one step behind the body, so order 6 for the body gives 5 for the
    // thread.
    EXPECT_EQ(b.thread->sortingOrder, 5);

    // For the attachment, null is an order to hide it, and a later sprite brings it back. For the
    // body below, null is ignored.
    b.setter->SetBalloonAttachmentSprite(nullptr);
    EXPECT_FALSE(b.tap->GetAttachmentGoStatus());
    const auto star = MakeSprite("star");
    b.setter->SetBalloonAttachmentSprite(star);
    EXPECT_TRUE(b.tap->GetAttachmentGoStatus());
    EXPECT_EQ(b.attachment->sprite, star);

    b.setter->SetBalloonSprite(nullptr);  // no sprite: the template's stays
    EXPECT_EQ(b.body->sprite, templateSprite);
    b.setter->SetBalloonColor({0, 0, 1, 1}, true);
    EXPECT_EQ(b.body->color, Color(0, 0, 1, 1));
    b.setter->SetSeparateBalloonSprite(star);
    EXPECT_EQ(b.setter->GetSeparateBalloonSprite(), star);

    // The position has to be set before the sway data, because switching the sway on captures the
    // current place at once.
    b.root->transform().SetLocalPosition({1, -4, 0});
    b.setter->SetBalloonMovementData(true, BalloonMoveDirection::Bottom, 3);
    EXPECT_TRUE(b.move->canMove);
    EXPECT_EQ(b.move->balloonMoveDirection, BalloonMoveDirection::Bottom);
    EXPECT_FLOAT_EQ(b.move->balloonSpeed, 3);
    // Changes the speed alone. The balloon keeps travelling, as the canMove check after it
    // confirms.
    b.setter->SetBalloonMoveSpeedOnly(8);
    EXPECT_FLOAT_EQ(b.move->balloonSpeed, 8);
    EXPECT_TRUE(b.move->canMove);
    b.setter->SetBalloonEffectData(true, BalloonEffectType::Horizontal, 2, 0.3f);
    EXPECT_TRUE(b.sway->canEffect);
    EXPECT_EQ(b.sway->balloonEffectType, BalloonEffectType::Horizontal);
    EXPECT_FLOAT_EQ(b.sway->balloonEffectSpeed, 2);
    EXPECT_FLOAT_EQ(b.sway->balloonEffectAmplitude, 0.3f);
    // No frame has run since the sway was switched on, so the reference was taken inside
    // SetBalloonEffectData itself.
    EXPECT_EQ(b.sway->InitialPosition(), Vec3(1, -4, 0));  // placed first, so that is the reference
}

TEST_F(BalloonDataTest, ATemplateWithoutItsPartsIsDressedWithoutHarm) {
    // A setter alone on an object, with no renderers, tap handler or movement parts connected.
    auto* bare = Make("Bare")->AddComponent<BalloonDataSetter>();
    // A starting grey that differs from the green set later, so the getter's result proves the new
    // colour was recorded.
    bare->balloonColor = {0.5f, 0.5f, 0.5f, 1};
    bare->SetBalloonPopEffectColor({1, 0, 0, 1});
    EXPECT_EQ(bare->GetBalloonPopEffectColor(), Color(1, 1, 1, 1));  // no tap handler: nothing recorded
    bare->SetBalloonSprite(MakeSprite("x"));
    bare->SetBalloonColor({0, 1, 0, 1}, true);
    EXPECT_EQ(bare->GetBalloonColor(), Color(0, 1, 0, 1));  // recorded even with no body to tint
    // The calls from here to the sway data have no expectation of their own. Each must simply
    // return when its part is absent.
    bare->SetBalloonPopEffectScale(2);
    bare->SetBalloonPopAudio(MakeClip("c"));
    bare->SetBalloonAttachmentSprite(MakeSprite("y"));
    bare->SetSortingOrder(3);
    bare->SetBalloonMovementData(true, BalloonMoveDirection::Top, 1);
    bare->SetBalloonMoveSpeedOnly(2);
    bare->SetBalloonEffectData(true, BalloonEffectType::Vertical, 1, 1);
    // An empty slot in the list has to be skipped, not dereferenced.
    bare->balloonOtherSpriteRenderersToGetColored = {nullptr};
    bare->SetBalloonsOthersSpriteRendererColor({0, 0, 0, 1});
    EXPECT_EQ(bare->GetBalloonSprite(), nullptr);
    EXPECT_EQ(bare->GetBalloonTapHandler(), nullptr);

    // The attachment needs both its renderer and the tap handler.
    Balloon b = MakeBalloon();
    // Here the tap handler exists and only the renderer is gone. Hiding is then skipped as a
    // whole, so the attachment's object stays active instead of being half updated.
    b.setter->balloonAttachmentSpriteRenderer = nullptr;
    b.setter->SetBalloonAttachmentSprite(nullptr);
    EXPECT_TRUE(b.tap->GetAttachmentGoStatus());
}

// ---- the data asset ------------------------------------------------------------------------

TEST_F(BalloonDataTest, ADataSetLoadsFromItsJsonFile) {
    const std::filesystem::path root = dataDir / "content";
    std::filesystem::create_directories(root);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the catalog opens it.
    std::ofstream(root / "catalog.json")
        << R"({"assets": [
  {"path": "Assets/Data/Letters.asset.json", "file": "Letters.asset.json", "label": "Data", "kind": "data"},
  {"path": "Assets/Data/Empty.asset.json", "file": "Empty.asset.json", "label": "Data", "kind": "data"}]})";
    // Enumerations are stored as numbers: direction 3 loads as Right, direction 2 as Left, and
    // effect type 1 as Horizontal. Colours appear in both accepted forms, a list of four numbers
    // and a hex string.
    std::ofstream(root / "Letters.asset.json") << R"({"type": "BalloonDataSO", "fields": {
  "canBalloonsMove": true, "balloonsMoveSpeed": 1.5, "balloonsMoveDirection": 3,
  "isShowBalloonEffect": true, "balloonEffectType": 1, "lastElementsRelaxationForAttachments": 2,
  "balloonPopEffectColor": [1, 0.5, 0, 1],
  "balloonData": [
    {"overRideBalloonMovement": true, "balloonMoveSpeed": 4, "balloonMoveDirection": 2},
    {"isOwnBalloonColor": true, "balloonColor": "#FF0000", "showBalloonColor": true}]}})";
    std::ofstream(root / "Empty.asset.json") << R"({"type": "BalloonDataSO", "fields": {}})";
    auto& catalog = E().Module<engine::Catalog>();
    ASSERT_TRUE(catalog.Open({root}));
    // The asset is asked for by its short name, without folder or the .json ending that the
    // catalog's entry has.
    auto letters = catalog.LoadAsset<BalloonDataSO>("Letters.asset");
    auto empty = catalog.LoadAsset<BalloonDataSO>("Empty.asset");
    // The results are read only after a frame has run.
    Frames(1);
    ASSERT_NE(letters.Result(), nullptr);
    const BalloonDataSO& s = *letters.Result();
    EXPECT_TRUE(s.canBalloonsMove);
    EXPECT_FLOAT_EQ(s.balloonsMoveSpeed, 1.5f);
    EXPECT_EQ(s.balloonsMoveDirection, BalloonDataSO::BalloonMoveDirection::Right);
    EXPECT_EQ(s.balloonEffectType, BalloonDataSO::BalloonEffectType::Horizontal);
    EXPECT_EQ(s.lastElementsRelaxationForAttachments, 2);
    EXPECT_EQ(s.balloonPopEffectColor, Color(1, 0.5f, 0, 1));
    // The JSON does not mention the amplitude, so 0.5 is the default of the class.
    EXPECT_FLOAT_EQ(s.balloonEffectAmplitude, 0.5f);  // unlisted fields keep their defaults
    ASSERT_EQ(s.EntryCount(), 2);
    EXPECT_EQ(s.balloonData[0].balloonMoveDirection, BalloonMoveDirection::Left);
    EXPECT_FLOAT_EQ(s.balloonData[0].balloonMoveSpeed, 4);
    EXPECT_EQ(s.balloonData[1].balloonColor, Color(1, 0, 0, 1));
    // The second entry lists only colour fields, so its speed is the entry's default of 2, not the
    // 4 of its neighbour or the set's 1.5.
    EXPECT_FLOAT_EQ(s.balloonData[1].balloonMoveSpeed, 2);
    // The returned pointer refers to the element stored in the set, not to a copy.
    EXPECT_EQ(s.GetBalloonData(1), &s.balloonData[1]);

    // A set without entries is not a crash: the caller gets no entry, after one clear line.
    ASSERT_NE(empty.Result(), nullptr);
    std::vector<int> history;
    // Clears earlier messages so the count below covers the failed pick alone.
    logs.clear();
    EXPECT_EQ(empty.Result()->PickBalloonData(history, 3), nullptr);
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_TRUE(Logged("BalloonDataSO 'Empty' has no balloon entries"));
    // A failed pick must not leave an index behind that a later pick would treat as used.
    EXPECT_TRUE(history.empty());
    // Valid indices are 0 and 1, so 2 is the first one past the end and yields null with a
    // message.
    EXPECT_EQ(s.GetBalloonData(2), nullptr);
    EXPECT_TRUE(Logged("no balloon entry 2 (it holds 2)"));
}

// ---- the non-repeating picker --------------------------------------------------------------

TEST_F(BalloonDataTest, APickerCycleShowsEveryIndexOnceThenAvoidsTheLastWindow) {
    std::vector<int> history;
    std::set<int> firstCycle;
    // Five picks from five indices: the history grows by one each time and bars what it holds, so
    // the first cycle has no repeats.
    for (int i = 0; i < 5; ++i) firstCycle.insert(RandomFromListGetter::GetRandomNonRepetitiveNumber(history, 5, true, 3));
    EXPECT_EQ(firstCycle, (std::set<int>{0, 1, 2, 3, 4}));

    for (int trial = 0; trial < 50; ++trial) {
        // A full history forces a new cycle. With a window of 3 only the last three picks, 2, 3
        // and 4, stay barred, which leaves 0 and 1 to choose from. Fifty trials give a wrong
        // choice many chances to appear.
        history = {0, 1, 2, 3, 4};
        const int next = RandomFromListGetter::GetRandomNonRepetitiveNumber(history, 5, true, 3);
        EXPECT_TRUE(next == 0 || next == 1) << next;
        // The history is cut down to the window and the pick is appended: choosing 1 gives {2, 3,
        // 4, 1}.
        EXPECT_EQ(history, (std::vector<int>{2, 3, 4, next}));
    }

    // Over a long run: never one of the previous three, and the history never outgrows the set.
    history.clear();
    std::vector<int> picks;
    for (int i = 0; i < 300; ++i) {
        picks.push_back(RandomFromListGetter::GetRandomNonRepetitiveNumber(history, 6, true, 3));
        ASSERT_LE(history.size(), 6u);
        // The subtraction cannot wrap, because a pick was just added. For the first pick the loop
        // does not run, and the second is compared with one predecessor only.
        for (size_t back = 1; back <= 3 && back <= picks.size() - 1; ++back)
            ASSERT_NE(picks.back(), picks[picks.size() - 1 - back]) << "pick " << i;
    }
}

TEST_F(BalloonDataTest, WithoutSpecialChecksANewCycleNeverOpensWithTheLastPick) {
    std::vector<int> history;
    // With one index the last pick has to be allowed again, or the second call would have nothing
    // to return.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomFromListGetter::GetRandomNonRepetitiveNumber(history, 1, false, 0), 0);

    history.clear();
    std::vector<int> picks;
    // The two values leave no freedom after the first pick. If a cycle runs 0, 1, the next may not
    // open with 1, so it opens with 0.
    for (int i = 0; i < 200; ++i) picks.push_back(RandomFromListGetter::GetRandomNonRepetitiveNumber(history, 2, false, 0));
    // Each cycle of two holds both values, and a new cycle starts with the other one: strict alternation.
    for (size_t i = 1; i < picks.size(); ++i) ASSERT_NE(picks[i], picks[i - 1]) << i;
}

// Covers windows that are as large as the set, larger, or negative. Applied literally, a large
// window would bar every index, so the picker must still leave one free.
TEST_F(BalloonDataTest, SmallSetsAlwaysGetAPick) {
    struct Case {
        int count;
        bool special;
        int window;
    };
    for (const Case c : {Case{1, true, 3}, Case{2, true, 3}, Case{3, true, 3}, Case{3, true, 10}, Case{4, true, 3},
                         Case{2, true, -1}, Case{1, false, 0}}) {
        SCOPED_TRACE("count " + std::to_string(c.count) + " window " + std::to_string(c.window));
        std::vector<int> history;
        std::vector<int> picks;
        // The same history runs through the whole loop, so the range and size checks cover many
        // cycle changes and not just the first picks.
        for (int i = 0; i < 100; ++i) {
            const int v = RandomFromListGetter::GetRandomNonRepetitiveNumber(history, c.count, c.special, c.window);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, c.count);
            ASSERT_LE(history.size(), static_cast<size_t>(c.count));
            picks.push_back(v);
        }
        // A window as large as the set bars all but one index: the set goes round in a fixed order.
        if (c.special && c.window >= c.count && c.count > 1) {
            // Starts one full round in, where there is an earlier round to compare with. For three
            // indices and a window of 10, a first round of 2, 0, 1 must be followed by 2, 0, 1
            // again.
            for (size_t i = static_cast<size_t>(c.count); i < picks.size(); ++i)
                ASSERT_EQ(picks[i], picks[i - static_cast<size_t>(c.count)]) << i;
        }
    }

    // Nothing to pick from: -1 and an error line, the history left alone.
    std::vector<int> history = {0};
    EXPECT_EQ(RandomFromListGetter::GetRandomNonRepetitiveNumber(history, 0, true, 3), -1);
    EXPECT_EQ(history, (std::vector<int>{0}));
    EXPECT_TRUE(Logged("nothing to pick from"));
}

TEST_F(BalloonDataTest, LastElementsOfAList) {
    const std::vector<int> list = {5, 6, 7, 8};
    EXPECT_EQ(RandomFromListGetter::GetLastNElementsListFromList(list, 2), (std::vector<int>{7, 8}));
    EXPECT_EQ(RandomFromListGetter::GetLastNElementsListFromList(list, 4), list);
    // Asking for zero elements succeeds with an empty list, whereas asking for too many gives no
    // list at all.
    EXPECT_EQ(RandomFromListGetter::GetLastNElementsListFromList(list, 0), std::vector<int>{});
    // Five from a list of four is refused outright; the caller does not get a shorter list.
    EXPECT_FALSE(RandomFromListGetter::GetLastNElementsListFromList(list, 5).has_value());
    EXPECT_TRUE(Logged("Original list does not have enough elements."));
}

// ---- travel --------------------------------------------------------------------------------

TEST_F(BalloonDataTest, ABalloonTravelsAlongItsOwnAxisAtItsSpeed) {
    struct Case {
        BalloonMoveDirection direction;
        float rotation;  // degrees about z
        // Expected movement along the parent's axes in one second at speed 2, with the rotation
        // already worked in.
        Vec3 perSecond;
    };
    // The last case proves that the balloon's own axis counts: turned by 90 degrees about z, its
    // up points along negative x, so Top moves it by -2 in x each second.
    for (const Case c : {Case{BalloonMoveDirection::Top, 0, {0, 2, 0}}, Case{BalloonMoveDirection::Bottom, 0, {0, -2, 0}},
                         Case{BalloonMoveDirection::Left, 0, {-2, 0, 0}}, Case{BalloonMoveDirection::Right, 0, {2, 0, 0}},
                         Case{BalloonMoveDirection::Top, 90, {-2, 0, 0}}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.direction)) + " at " + std::to_string(c.rotation));
        Balloon b = MakeBalloon();
        // The z of 5 is deliberately off the plane, so the check for 0 below proves that travel
        // resets it.
        b.root->transform().SetLocalPosition({1, -3, 5});
        b.root->transform().SetLocalEulerAngles({0, 0, c.rotation});
        b.setter->SetBalloonMovementData(true, c.direction, 2);
        // Fifteen steps of 0.1. For Top without rotation, y goes from -3 to -3 + 2 * 1.5 = 0.
        RunFor(1.5, 0.1);
        const Vec3 p = b.root->transform().localPosition();
        EXPECT_NEAR(p.x, 1 + c.perSecond.x * 1.5f, 1e-4f);
        EXPECT_NEAR(p.y, -3 + c.perSecond.y * 1.5f, 1e-4f);
        EXPECT_FLOAT_EQ(p.z, 0);  // travel keeps balloons on the play field's plane
        E().Destroy(b.root);
        Frames(1);
    }
}

TEST_F(BalloonDataTest, TravelStopsWhenSwitchedOffOrPastItsLimit) {
    Balloon b = MakeBalloon();
    // Direction and speed are stored even though travel is off, so SetCanMove(true) below is
    // enough to start it.
    b.setter->SetBalloonMovementData(false, BalloonMoveDirection::Top, 2);
    RunFor(1, 0.1);
    EXPECT_EQ(b.root->transform().localPosition(), Vec3(0, 0, 0));
    b.move->SetCanMove(true);
    RunFor(1, 0.1);
    // One second at speed 2. The later check for the same value shows that switching off holds the
    // balloon in place and does not send it back.
    EXPECT_NEAR(b.root->transform().localPosition().y, 2, 1e-4f);
    b.move->SetCanMove(false);
    RunFor(1, 0.1);
    EXPECT_NEAR(b.root->transform().localPosition().y, 2, 1e-4f);

    // Only passing above the limit stops it.
    Balloon stopper = MakeBalloon();
    stopper.move->isStopLogic = true;
    stopper.move->isYBased = true;
    stopper.move->stopLocalPosYBased = 1;
    stopper.setter->SetBalloonMovementData(true, BalloonMoveDirection::Top, 2);
    // The balloon rises 0.2 per frame. At 1.0 it has reached the limit but not passed it, so the
    // stop comes one frame later at 1.2, and it is not moved back to the limit.
    RunFor(2, 0.1);
    EXPECT_FALSE(stopper.move->canMove);
    EXPECT_NEAR(stopper.root->transform().localPosition().y, 1.2f, 1e-4f);  // the first frame past 1

    Balloon sinker = MakeBalloon();
    sinker.move->isStopLogic = true;
    sinker.move->isYBased = true;
    sinker.move->stopLocalPosYBased = 1;
    sinker.setter->SetBalloonMovementData(true, BalloonMoveDirection::Bottom, 2);
    RunFor(1, 0.1);
    // The sinker stays below the limit of 1 from its start at 0 down to -2, so the limit never
    // applies to it.
    EXPECT_TRUE(sinker.move->canMove);
    EXPECT_NEAR(sinker.root->transform().localPosition().y, -2, 1e-4f);
}

TEST_F(BalloonDataTest, GravityPullsATravellingBalloonEvenAtSpeedZero) {
    Balloon b = MakeBalloon();
    b.move->applyGravity = true;
    // With a travel speed of 0, any movement here comes from gravity alone. Travel must still be
    // switched on for gravity to act.
    b.setter->SetBalloonMovementData(true, BalloonMoveDirection::Top, 0);
    RunFor(1, 0.1);
    // Ten frames each add -9.8 * 0.1 = -0.98 to the vertical speed.
    EXPECT_NEAR(b.move->VerticalSpeed(), -9.8f, 1e-3f);
    // Sum over ten frames of (-0.98 k) * 0.1.
    EXPECT_NEAR(b.root->transform().localPosition().y, -0.098f * 55, 1e-3f);
    // Switched off and on again, the fall picks up where it was.
    b.move->SetCanMove(false);
    RunFor(1, 0.1);
    b.move->SetCanMove(true);
    Frames(1, 0.1);
    // The second spent switched off adds nothing and resets nothing. A single further frame takes
    // the speed from -9.8 to -10.78.
    EXPECT_NEAR(b.move->VerticalSpeed(), -9.8f - 0.98f, 1e-3f);
}

TEST_F(BalloonDataTest, AnUnknownDirectionKeepsTheLastTravelVector) {
    Balloon b = MakeBalloon();
    b.setter->SetBalloonMovementData(true, BalloonMoveDirection::Right, 1);
    Frames(1, 0.1);
    // No direction tested here has the value 7. Such a value must not zero the vector or stop the
    // balloon.
    b.move->SetBalloonMoveDirection(static_cast<BalloonMoveDirection>(7));
    RunFor(1, 0.1);
    // One frame before the change and ten after it, at 0.1 each, all to the right.
    EXPECT_NEAR(b.root->transform().localPosition().x, 1.1f, 1e-4f);
    EXPECT_EQ(b.move->MovementDirection(), engine::Vec2(1, 0));
}

TEST_F(BalloonDataTest, SpeedRampsAndModifiers) {
    Balloon b = MakeBalloon();
    b.move->SetBalloonSpeed(4);
    // The modifier multiplies the current speed: 4 * 0.5 = 2.
    b.move->SpeedModifierMethod(0.5f);
    EXPECT_FLOAT_EQ(b.move->balloonSpeed, 2);

    b.move->SetBalloonSpeed(4);
    // Arguments in order: starting speed 0, two seconds, a target of 100, a switch to use the
    // current speed in place of that target, and a factor. The current 4 has to be read before the
    // starting speed overwrites it; the goal is 4 * 1.5 = 6.
    b.move->IncreaseSpeedOverTime(0, 2, 100, true, 1.5f);  // the final speed is the current 4, times 1.5
    EXPECT_FLOAT_EQ(b.move->balloonSpeed, 0);
    RunFor(1, 0.1);
    // Halfway through the two seconds the speed is half of 6, so the ramp is linear.
    EXPECT_NEAR(b.move->balloonSpeed, 3, 1e-3f);
    // Runs to 2.1 seconds, past the end, to show that the ramp lands exactly on 6 and does not
    // overshoot.
    RunFor(1.1, 0.1);
    EXPECT_FLOAT_EQ(b.move->balloonSpeed, 6);

    // With the switch off, the given target counts: 5 * 2 = 10. The value is there without a frame
    // having run.
    b.move->IncreaseSpeedOverTime(1, 0, 5, false, 2);  // no duration: the target at once
    EXPECT_FLOAT_EQ(b.move->balloonSpeed, 10);
}

// ---- sway ----------------------------------------------------------------------------------

TEST_F(BalloonDataTest, SwayFollowsASineOnOneAxisAndLeavesTheOtherToTravel) {
    struct Case {
        BalloonEffectType type;
        BalloonMoveDirection travel;
    };
    // Each case pairs a sway with travel along the other axis, so the two movements can be
    // measured separately.
    for (const Case c : {Case{BalloonEffectType::Horizontal, BalloonMoveDirection::Top},
                         Case{BalloonEffectType::Vertical, BalloonMoveDirection::Right}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Balloon b = MakeBalloon();
        b.root->transform().SetLocalPosition({2, -5, 0});
        b.setter->SetBalloonMovementData(true, c.travel, 1);
        b.setter->SetBalloonEffectData(true, c.type, 3, 0.5f);
        Frames(1, 0.1);  // the first frame takes the reference and draws the phase
        // The balloon may already have travelled in this frame, yet the reference is its place
        // before that.
        EXPECT_EQ(b.sway->InitialPosition(), Vec3(2, -5, 0));
        EXPECT_GE(b.sway->TimeOffset(), 0);
        EXPECT_LE(b.sway->TimeOffset(), 1);
        // Replaces the random phase with a known one, so the exact position can be computed below.
        b.sway->SetTimeOffset(0.25f);
        const Vec3 before = b.root->transform().localPosition();
        RunFor(1, 0.1);
        const Vec3 p = b.root->transform().localPosition();
        // The sine follows the engine's running time, not the time since the sway began. The phase
        // is added before multiplying by the speed, so 0.25 shifts the angle by 0.75 radians at
        // speed 3.
        const float swing = 0.5f * std::sin((static_cast<float>(engine::Time::time()) + 0.25f) * 3);
        if (c.type == BalloonEffectType::Horizontal) {
            // The swaying axis is set from the reference each frame, so it does not drift. The
            // other axis is measured from where it was and gains 1 in a second of travel.
            EXPECT_NEAR(p.x, 2 + swing, 1e-4f);
            EXPECT_NEAR(p.y, before.y + 1, 1e-4f);  // still rising
        } else {
            EXPECT_NEAR(p.y, -5 + swing, 1e-4f);
            EXPECT_NEAR(p.x, before.x + 1, 1e-4f);  // still travelling sideways
        }
        E().Destroy(b.root);
        Frames(1);
    }
}

TEST_F(BalloonDataTest, VerticalSwayHoldsARisingBalloonDown) {
    Balloon b = MakeBalloon();
    // Travel and sway share the vertical axis here. The sway places the balloon relative to its
    // reference each frame, so the rise cannot build up.
    b.setter->SetBalloonMovementData(true, BalloonMoveDirection::Top, 2);
    b.setter->SetBalloonEffectData(true, BalloonEffectType::Vertical, 1, 0.5f);
    for (int i = 0; i < 60; ++i) {
        Frames(1, 0.1);
        // Without the sway, 60 frames would carry the balloon up by 12. The bound allows the
        // amplitude of 0.5, one frame of travel (2 * 0.1) and a little rounding.
        ASSERT_LE(std::fabs(b.root->transform().localPosition().y), 0.5f + 0.2f + 1e-4f) << i;
    }
}

TEST_F(BalloonDataTest, SwayIsOffUntilAskedAndItsStrengthCanChange) {
    Balloon b = MakeBalloon();
    b.root->transform().SetLocalPosition({1, 1, 0});
    // Speed and amplitude are written straight to the fields, with the sway itself still off. They
    // must have no effect on their own.
    b.sway->balloonEffectSpeed = 2;
    b.sway->balloonEffectAmplitude = 1;
    RunFor(1, 0.1);
    EXPECT_EQ(b.root->transform().localPosition(), Vec3(1, 1, 0));

    b.root->transform().SetLocalPosition({3, 1, 0});
    b.sway->SetCanEffect(true);  // the current place becomes the reference
    // The reference is the place at the moment of switching on, not the earlier (1, 1, 0) where
    // the balloon had stood for a second.
    EXPECT_EQ(b.sway->InitialPosition(), Vec3(3, 1, 0));

    // One factor scales both values: speed 2 becomes 4 and amplitude 1 becomes 2.
    b.sway->SpeedModifierMethod(2);
    EXPECT_FLOAT_EQ(b.sway->balloonEffectSpeed, 4);
    EXPECT_FLOAT_EQ(b.sway->balloonEffectAmplitude, 2);

    // Takes a duration and a target. The ramp starts from 0 at once, whatever the amplitude was
    // before, and halfway through the two seconds it reaches 0.4.
    b.sway->IncreaseAmplitudeOverTime(2, 0.8f);
    EXPECT_FLOAT_EQ(b.sway->balloonEffectAmplitude, 0);
    RunFor(1, 0.1);
    EXPECT_NEAR(b.sway->balloonEffectAmplitude, 0.4f, 1e-4f);
    // Passes the end of the ramp, at 2.1 seconds, where the amplitude must stay exactly on its
    // target.
    RunFor(1.1, 0.1);
    EXPECT_FLOAT_EQ(b.sway->balloonEffectAmplitude, 0.8f);
}

}  // namespace balloon_data_test
