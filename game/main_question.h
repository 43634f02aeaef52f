#pragma once

// The question screen: the riddle text, a row of answer slots (one per character of the
// answer) and a keyboard of 14 letter tiles, the answer's own letters mixed with filler
// letters. A tap on a tile fills the leftmost empty slot, a tap on a placed tile sends it back;
// a full row is judged, a right answer runs won() and a wrong one wrong().
//
// Characters are UTF-8 characters throughout: one "ø" is one slot and one tile.
// Slot positions are 0-based.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "game/main_slides.h"

namespace riddle {

class App;
struct HintGroup;
struct QuestionGroup;

// Construction options; every field has the default a missing one takes.
struct QuestionOptions {
    int number = 1;  // riddle number, 1-based place in the category's play order
    std::string word = "horse";
    std::string wordKey = "horse";
    std::string riddle = "??";
    std::string category = "medium";
    std::string letters = "abcdefghijklmnopqrstuvxyz";  // filler letters
    int categoryLength = 100;
    int level = 1;
    std::weak_ptr<engine::Group> parentG;  // the play controller's group; empty: cat of mg
};

// A keyboard tile: one character, classified once as correct (it claims a character of the
// answer) or wrong (filler, or a surplus copy of an answer letter).
struct KeyTile : engine::Group {
    explicit KeyTile(App& a) : app(a) {}
    App& app;
    std::string value;
    bool isCorrect = false;
    double restX = 0, restY = 0;
    engine::ObjectPtr img;
    std::shared_ptr<engine::Text> letter;
    // Scales in from 0.2 to 1 over 400 ms (elastic ease-out).
    void pop();
};

struct Slot;

// A tile standing on a slot: placed by the player (white, can be taken back) or fixed
// (orange: pre-filled punctuation and reveals; white without touches: the win overlay's).
struct PlacedTile : engine::Group {
    std::string value;
    int number = -1;                  // its slot's position
    std::weak_ptr<Slot> parentTile;   // its slot
    engine::WeakObject originalTile;  // the keyboard tile it came from; the slot for pre-filled ones
    engine::ObjectPtr tile, redTile, greenTile;
    std::shared_ptr<engine::Text> letter;
    bool fixed = false;
    // Takes the tile out of the row; with restore its keyboard tile shows again and pops.
    std::function<void(bool restore)> tileSelfRemover;
};

struct Slot : engine::Group {
    std::string value;  // the answer's character at this position
    int number = 0;
    bool isEmpty = true;
    bool isRemovable = false;  // space or punctuation: invisible, filled from the start
    std::shared_ptr<PlacedTile> childTile;
    std::string tileValue;         // the character of the last tile placed on it
    bool isUsedBySpecial = false;  // claimed by a reveal
    engine::ObjectPtr img;
    std::shared_ptr<engine::Text> letter;  // its character, hidden
};

// The answer row: one slot per character of the answer, 36 points apart.
struct AnswerRow : engine::Group {
    std::weak_ptr<QuestionGroup> q;
    std::vector<std::shared_ptr<Slot>> letters;

    // Builds a slot (`isSlot`) or a tile on the slot at `position`. A fixed tile is orange
    // unless `white`, and takes no touches. A tile with a negative position stands on no slot
    // and is returned without a parent (the win overlay lays such tiles out itself).
    engine::ObjectPtr createTile(const std::string& ch, bool isSlot, int position,
                                 const engine::ObjectPtr& source = nullptr, bool fixed = false,
                                 bool white = false);
    // With a position the tile is fixed on that slot; without one it goes to the leftmost
    // empty slot and can be taken back.
    void addLetter(const std::string& ch, const engine::ObjectPtr& source, std::optional<int> position);
};

struct Keyboard : engine::Group {
    std::vector<std::shared_ptr<KeyTile>> tiles;  // in keyboard order
    std::vector<std::shared_ptr<KeyTile>> wrongLetters;
    std::vector<std::shared_ptr<KeyTile>> correctTiles;
};

// Vertical centres of the screen's parts, by screen shape and ads (the keyboard by its bottom).
struct QuestionLayout {
    double riddleY = 190;
    double sideY = 190;
    double rowY = 380;
    double hintY = 434;
    double keyboardBottom = 560;
};
QuestionLayout questionLayout(bool isTall, bool adsOn);

struct QuestionGroup : SlideScreen {
    explicit QuestionGroup(App& a) : app(a) {}
    App& app;
    // The level badge: centred this far above the screen's top edge, and its size.
    static constexpr double kLevelBadgeY = -80;
    static constexpr double kLevelBadgeSize = 70;

    // The construction options.
    int number = 1;
    std::string word, wordKey, riddle, category;
    int categoryLength = 100;
    int level = 1;
    std::weak_ptr<engine::Group> parentG;

    std::vector<std::string> charactersToRemove{" ", "!", "?", ",", "-", "'", "."};
    std::string wordNoSpace;
    std::string letters;                 // the keyboard string, 14 characters
    std::vector<std::string> wordArray;  // one entry per slot
    bool willRankUp = false;
    bool categoryIsComplete = false;
    bool canPressButtons = true;
    bool canAddLetters = true;
    bool hasWon = false;
    // The level bonus of this win went into the store together with the new riddle number.
    bool levelBonusStored = false;
    int judgingSuspended = 0;  // > 0 while the key hint places its letters

    QuestionLayout layout;
    std::shared_ptr<AnswerRow> wc;  // the answer's letter slots ("word container")
    std::shared_ptr<Keyboard> kb;   // the letter keyboard
    std::shared_ptr<HintGroup> hg;  // the hint buttons beside the riddle
    engine::ObjectPtr lvl;          // the level badge (star, "level" and the riddle number)
    engine::ObjectPtr riddleText;

    // Set by the win overlay and the first-play tutorial (through the `defineWinGroup` hook).
    std::function<void()> showWinGroup;
    std::function<void()> animateOut;
    std::function<void()> showTutorial;
    bool isLevelUp = false;
    bool isLevelBonus = false;
    int levelBonusStep = 0;
    int nextLevel = 0;
    engine::ObjectPtr winGroup;
    engine::ObjectPtr tut;
    double tutorialExtraY = 50;

    // The one-time score-sharing panel, while open.
    engine::ObjectPtr fbBetween;

    // Hides the source tile, adds the letter to the row and judges the row.
    void inputLetter(const std::string& ch, const engine::ObjectPtr& source, std::optional<int> position);
    // Judges a full row: right runs won(), wrong runs wrong().
    void checkIfDone();
    void won();
    void wrong();

    // The removable characters (space and ! ? , - ' .).
    bool isRemovable(const std::string& ch) const;
    // Extent of the screen's own layout, badge to keyboard, in the screen's coordinates.
    engine::Rect layoutBounds() const;
};

std::shared_ptr<QuestionGroup> newQuestionGroup(App& app, const QuestionOptions& opt = {});

// The big caption over the answer row ("word_wrong", "word_correct"): grows from half size over
// 800 ms, fading in and out in its first and last 160 ms.
void showAnswerCaption(QuestionGroup& q, const std::string& textKey);

}  // namespace riddle
