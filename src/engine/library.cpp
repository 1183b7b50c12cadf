#include "engine/library.h"

namespace plok {

const char* const kFamilyNames[kFamilyCount] = {
    "ROLL", "DIDDLE", "FLAM", "DRAG", "HYBRID", "SWISS", "WORLD", "LINEAR", "XENO", "TALA", "USUL"};

const char* const kBlendNames[kBlendCount] = {"A",      "Chain", "Splice", "Chimera", "Morph",
                                              "Hocket", "Graft", "Duet",   "Chop"};

// Indexed by the Rudiment A and B parameters, so the order is fixed for good; it is not sorted
// by family (entries 66 to 70, 117 and 118 belong to WORLD too).
// clang-format off
const Rudiment kLibrary[kLibrarySize] = {
    {"Single Stroke Roll", 0, 4, "R L R L R L R L", true},  // 0 ROLL
    {"Single Stroke Four", 0, 6, ">R - - R L R >L - - L R L", true},  // 1 ROLL
    {"Single Stroke Seven", 0, 6, "R L R L R L >R - - - - - L R L R L R >L - - - - -", true},  // 2 ROLL
    {"Multiple Bounce Roll", 0, 4, "R~ L~ R~ L~ R~ L~ R~ L~", true},  // 3 ROLL
    {"Triple Stroke Roll", 0, 6, "R R R L L L", true},  // 4 ROLL
    {"Double Stroke Open Roll", 0, 4, "R R L L R R L L", true},  // 5 ROLL
    {"Five Stroke Roll", 0, 4, "RR LL >R - LL RR >L -", true},  // 6 ROLL
    {"Six Stroke Roll", 0, 4, ">R LL RR >L >R LL RR >L", true},  // 7 ROLL
    {"Seven Stroke Roll", 0, 6, "LL RR LL >R - - RR LL RR >L - -", true},  // 8 ROLL
    {"Nine Stroke Roll", 0, 4, "RR LL RR LL >R - - - LL RR LL RR >L - - -", true},  // 9 ROLL
    {"Ten Stroke Roll", 0, 4, "RR LL RR LL >R >L - -", true},  // 10 ROLL
    {"Eleven Stroke Roll", 0, 4, "RR LL RR LL RR >L - - LL RR LL RR LL >R - -", true},  // 11 ROLL
    {"Thirteen Stroke Roll", 0, 4, "RR LL RR LL RR LL >R - LL RR LL RR LL RR >L -", true},  // 12 ROLL
    {"Fifteen Stroke Roll", 0, 4, "RR LL RR LL RR LL RR >L LL RR LL RR LL RR LL >R", true},  // 13 ROLL
    {"Seventeen Stroke Roll", 0, 4, "RR LL RR LL RR LL RR LL >R - - - LL RR LL RR LL RR LL RR >L - - -", true},  // 14 ROLL
    {"Single Paradiddle", 1, 4, ">R L R R >L R L L", true},  // 15 DIDDLE
    {"Double Paradiddle", 1, 6, ">R L R L R R >L R L R L L", true},  // 16 DIDDLE
    {"Triple Paradiddle", 1, 4, ">R L R L R L R R >L R L R L R L L", true},  // 17 DIDDLE
    {"Paradiddle-diddle", 1, 6, ">R L R R L L >R L R R L L", true},  // 18 DIDDLE
    {"Flam", 2, 2, "lR rL lR rL", true},  // 19 FLAM
    {"Flam Accent", 2, 3, ">lR L R >rL R L", true},  // 20 FLAM
    {"Flam Tap", 2, 4, ">lR R >rL L >lR R >rL L", true},  // 21 FLAM
    {"Flamacue", 2, 4, "lR >L R L lR - - - rL >R L R rL - - -", true},  // 22 FLAM
    {"Flam Paradiddle", 2, 4, ">lR L R R >rL R L L", true},  // 23 FLAM
    {"Single Flammed Mill", 2, 4, ">lR R L R >rL L R L", true},  // 24 FLAM
    {"Flam Paradiddle-diddle", 2, 6, ">lR L R R L L >rL R L L R R", true},  // 25 FLAM
    {"Pataflafla", 2, 4, ">lR L R >rL >lR L R >rL", true},  // 26 FLAM
    {"Swiss Army Triplet", 2, 3, ">lR R L >lR R L", true},  // 27 FLAM
    {"Inverted Flam Tap", 2, 4, "lR L rL R lR L rL R", true},  // 28 FLAM
    {"Flam Drag", 2, 4, ">lR - L L R - >rL - R R L -", false},  // 29 FLAM
    {"Drag", 3, 2, "llR rrL llR rrL", true},  // 30 DRAG
    {"Single Drag Tap", 3, 2, "llR >L rrL >R", true},  // 31 DRAG
    {"Double Drag Tap", 3, 3, "llR llR >L rrL rrL >R", true},  // 32 DRAG
    {"Lesson 25", 3, 4, "llR L >R - llR L >R -", true},  // 33 DRAG
    {"Single Dragadiddle", 3, 4, ">RR L R R >LL R L L", false},  // 34 DRAG
    {"Drag Paradiddle No. 1", 3, 6, ">R llR L R R - >L rrL R L L -", true},  // 35 DRAG
    {"Drag Paradiddle No. 2", 3, 8, ">R llR >R llR L R R - >L rrL >L rrL R L L -", false},  // 36 DRAG
    {"Single Ratamacue", 3, 4, "llR L R >L rrL R L >R", true},  // 37 DRAG
    {"Double Ratamacue", 3, 4, "llR llR L R >L - - - rrL rrL R L >R - - -", true},  // 38 DRAG
    {"Triple Ratamacue", 3, 4, "llR llR llR L R >L - - rrL rrL rrL R L >R - -", true},  // 39 DRAG
    {"Cheese", 4, 4, "lRR rLL lRR rLL", true},  // 40 HYBRID
    {"Herta", 4, 4, "RL R LR L RL R LR L", true},  // 41 HYBRID
    {"Eggbeater", 4, 5, "R R R L L L L L R R", true},  // 42 HYBRID
    {"Cheese Pataflafla", 4, 4, "lRR L R rL lRR L R rL", false},  // 43 HYBRID
    {"Flam Five", 4, 5, ">lR L R L R >rL R L R L", false},  // 44 HYBRID
    {"Inverted Paradiddle", 4, 4, ">R L L R >L R R L", true},  // 45 HYBRID
    {"Mill Stroke", 4, 4, ">R R L R >L L R L", true},  // 46 HYBRID
    {"Doublé (Basel)", 5, 3, ">rL R >lR L >rL R >lR L >rL R >lR L", false},  // 47 SWISS
    {"Tagwacht / Reveille Stroke", 5, 4, "llR llR >L - rrL rrL >R -", false},  // 48 SWISS
    {"3-Stroke Ruff", 5, 2, "rlR lrL rlR lrL", true},  // 49 SWISS
    {"4-Stroke Ruff", 5, 2, "lrlR rlrL lrlR rlrL", true},  // 50 SWISS
    {"Swiss Army Triplet, Alternating", 5, 3, ">lR R L >lR R L >rL L R >rL L R", false},  // 51 SWISS
    {"Tresillo E(3,8)", 6, 4, "R - - L - - R -", true},  // 52 WORLD
    {"Cinquillo E(5,8)", 6, 4, "R - L R - L R -", true},  // 53 WORLD
    {"Son Clave 3-2", 6, 4, "R - - R - - R - - - L - L - - -", true},  // 54 WORLD
    {"Rumba Clave 3-2", 6, 4, "R - - R - - - R - - L - L - - -", true},  // 55 WORLD
    {"Ewe Bell E(7,12)", 6, 3, ">R - R - R R - R - R - R", true},  // 56 WORLD
    {"Clapping Music (Dovrel)", 6, 3, "R R R - R R - R - R R -", true},  // 57 WORLD
    {"Kotekan (interlock)", 6, 4, "R L R R L R L R R L R R L R L R", false},  // 58 WORLD
    {"Konnakol Khanda (5)", 6, 5, ">R L R L R >L R L R L", true},  // 59 WORLD
    {"Konnakol Misra (7)", 6, 7, ">R L R >L R L R >L R L >R L R L", true},  // 60 WORLD
    {"Noh Hon-ji (sketch)", 6, 2, "L @ L @ >R - L >@ L @ L @ >R @ L >@", false},  // 61 WORLD
    {"Linear RLK", 7, 3, "R L K R L K", true},  // 62 LINEAR
    {"Linear RLRK", 7, 4, ">R L R K >L R L K", true},  // 63 LINEAR
    {"Paradiddle with Feet", 7, 4, ">R L K K >L R K K", true},  // 64 LINEAR
    {"Gallop", 7, 6, ">R L K - - - >R L K - - -", true},  // 65 LINEAR
    {"Rachenitsa 7 (2+2+3)", 6, 2, ">R L >R L >R L R >L R >L R >L R L", true},  // 66 WORLD
    {"Daychovo 9 (2+2+2+3)", 6, 2, ">R L >R L >R L >R L R >L R >L R >L R >L R L", true},  // 67 WORLD
    {"Kopanitsa 11 (2+2+3+2+2)", 6, 2, ">R L >R L >R L R >L R >L R >L R >L R >L R L >R L >R L", true},  // 68 WORLD
    {"Maqsum (Arabic)", 6, 2, ">K R - R >K - R -", true},  // 69 WORLD
    {"Jhaptal 10 (2+3+2+3)", 6, 2, ">R L >R L R (L) R >L R L", true},  // 70 WORLD
    {"Fibonacci Word (13:8)", 8, 3, "R L R R L R L R R L R R L R L R R L R L R", true},  // 71 XENO
    {"Thue-Morse (16)", 8, 4, "R L L R L R R L L R R L R L L R", true},  // 72 XENO
    {"Golden Euclid E(8,13)", 8, 2, ">R R - R R - R - R R - R - >L L - L L - L - L L - L -", true},  // 73 XENO
    {"Prime Pulses (under 30)", 8, 6, "- - >R R - R - R - - - R - R - - - R - R - - - R - - - - - R", true},  // 74 XENO
    {"Nine-Step Cycle (4+5)", 8, 3, ">R L R L >R L R L R >L R L R >L R L R L", true},  // 75 XENO
    {"Tisra Eka 3", 9, 1, ">R L L", true},  // 76 TALA
    {"Chatusra Eka 4", 9, 1, ">R L L L", true},  // 77 TALA
    {"Khanda Eka 5", 9, 1, ">R L L L L", true},  // 78 TALA
    {"Misra Eka 7", 9, 1, ">R L L L L L L", true},  // 79 TALA
    {"Sankeerna Eka 9", 9, 1, ">R L L L L L L L L", true},  // 80 TALA
    {"Tisra Rupaka 5", 9, 1, ">R (L) >R L L", true},  // 81 TALA
    {"Chatusra Rupaka 6", 9, 1, ">R (L) >R L L L", true},  // 82 TALA
    {"Khanda Rupaka 7", 9, 1, ">R (L) >R L L L L", true},  // 83 TALA
    {"Misra Rupaka 9", 9, 1, ">R (L) >R L L L L L L", true},  // 84 TALA
    {"Sankeerna Rupaka 11", 9, 1, ">R (L) >R L L L L L L L L", true},  // 85 TALA
    {"Tisra Triputa 7", 9, 1, ">R L L >R (L) >R (L)", true},  // 86 TALA
    {"Chatusra Triputa 8 (Adi)", 9, 1, ">R L L L >R (L) >R (L)", true},  // 87 TALA
    {"Khanda Triputa 9", 9, 1, ">R L L L L >R (L) >R (L)", true},  // 88 TALA
    {"Misra Triputa 11", 9, 1, ">R L L L L L L >R (L) >R (L)", true},  // 89 TALA
    {"Sankeerna Triputa 13", 9, 1, ">R L L L L L L L L >R (L) >R (L)", true},  // 90 TALA
    {"Tisra Matya 8", 9, 1, ">R L L >R (L) >R L L", true},  // 91 TALA
    {"Chatusra Matya 10", 9, 1, ">R L L L >R (L) >R L L L", true},  // 92 TALA
    {"Khanda Matya 12", 9, 1, ">R L L L L >R (L) >R L L L L", true},  // 93 TALA
    {"Misra Matya 16", 9, 1, ">R L L L L L L >R (L) >R L L L L L L", true},  // 94 TALA
    {"Sankeerna Matya 20", 9, 1, ">R L L L L L L L L >R (L) >R L L L L L L L L", true},  // 95 TALA
    {"Tisra Jhampa 6", 9, 1, ">R L L >R >R (L)", true},  // 96 TALA
    {"Chatusra Jhampa 7", 9, 1, ">R L L L >R >R (L)", true},  // 97 TALA
    {"Khanda Jhampa 8", 9, 1, ">R L L L L >R >R (L)", true},  // 98 TALA
    {"Misra Jhampa 10", 9, 1, ">R L L L L L L >R >R (L)", true},  // 99 TALA
    {"Sankeerna Jhampa 12", 9, 1, ">R L L L L L L L L >R >R (L)", true},  // 100 TALA
    {"Tisra Ata 10", 9, 1, ">R L L >R L L >R (L) >R (L)", true},  // 101 TALA
    {"Chatusra Ata 12", 9, 1, ">R L L L >R L L L >R (L) >R (L)", true},  // 102 TALA
    {"Khanda Ata 14", 9, 1, ">R L L L L >R L L L L >R (L) >R (L)", true},  // 103 TALA
    {"Misra Ata 18", 9, 1, ">R L L L L L L >R L L L L L L >R (L) >R (L)", true},  // 104 TALA
    {"Sankeerna Ata 22", 9, 1, ">R L L L L L L L L >R L L L L L L L L >R (L) >R (L)", true},  // 105 TALA
    {"Tisra Dhruva 11", 9, 1, ">R L L >R (L) >R L L >R L L", true},  // 106 TALA
    {"Chatusra Dhruva 14", 9, 1, ">R L L L >R (L) >R L L L >R L L L", true},  // 107 TALA
    {"Khanda Dhruva 17", 9, 1, ">R L L L L >R (L) >R L L L L >R L L L L", true},  // 108 TALA
    {"Misra Dhruva 23", 9, 1, ">R L L L L L L >R (L) >R L L L L L L >R L L L L L L", true},  // 109 TALA
    {"Sankeerna Dhruva 29", 9, 1, ">R L L L L L L L L >R (L) >R L L L L L L L L >R L L L L L L L L", true},  // 110 TALA
    {"Aksak 9/8", 10, 2, ">K - >R L >K - >R - L >K - >R L >K - >R - L", true},  // 111 USUL
    {"Curcuna 10/8", 10, 2, ">K - L >R - >K - >R - L", true},  // 112 USUL
    {"Düyek 8/8", 10, 2, ">K >R - >R >K - L -", true},  // 113 USUL
    {"Semai 3/4", 10, 1, ">K >R L", true},  // 114 USUL
    {"Sofyan 4/4", 10, 1, ">K - >R L", true},  // 115 USUL
    {"Türk Aksağı 5/8", 10, 2, ">K - >R - L >K - >R - L", true},  // 116 USUL
    {"Diketo (24)", 6, 3, ">R - R - R - R - R R - R - R - R - R - R - R R -", false},  // 117 WORLD
    {"Aka Oddity 24", 6, 3, ">R - - R - R - R - R - R - - R - R - R - R - R -", true},  // 118 WORLD
};
// clang-format on

} // namespace plok
