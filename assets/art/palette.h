// The game's one palette: ramps of six tones each, from the outline tone (0) through deep shadow,
// shadow, base and light to the highlight (5). Shadows lean cool, lights lean warm. Nothing in it is
// the mask colour.
#pragma once
#include <cstdint>

namespace art {

enum Ramp {
    TrollSkin,  // the troll: weathered blue-violet stone
    Moss,       // troll hair, moss, reptile scales
    Wood,       // clubs, poles, pitchfork shafts, planks
    Leather,    // loincloths, belts, boots, the bar frame
    Stone,      // pebbles, rock, iron
    Skin,       // peasants and the hero
    Red,        // cloth, the health segments, banners
    Blue,       // cloth, overalls
    Straw,      // hats, gold, crowns
    Fire,       // flames, lava, fireballs
    Mist,       // clouds, white cloth
    Haze,       // the far hills
    HazeFar,    // the farthest hills
    Bone,       // teeth, horns, claws, eyes
    Green,      // the health bar's bonus segments
    Shell,      // the reptile king's shell
    Belly,      // the reptile king's belly
    Night,      // dark panels: the bar's slot, the disk's face
    kRampCount
};

constexpr uint32_t kRamps[kRampCount][6] = {
    /* TrollSkin */ {0x241c34, 0x3b3458, 0x565278, 0x77739a, 0x9c9bbb, 0xc7c8da},
    /* Moss      */ {0x142a1e, 0x1f4630, 0x2f6a3c, 0x4c8f45, 0x7cb150, 0xb5d468},
    /* Wood      */ {0x2a1610, 0x4a2a1c, 0x6e4026, 0x96602f, 0xbf8742, 0xe2b66a},
    /* Leather   */ {0x26140e, 0x452618, 0x663a22, 0x87522c, 0xa8703c, 0xcb9a5e},
    /* Stone     */ {0x1d1c26, 0x383a4a, 0x595d6e, 0x7d8394, 0xa6adba, 0xd5dbe0},
    /* Skin      */ {0x3e1a18, 0x7a3a2c, 0xb0624a, 0xd88c68, 0xf0b48a, 0xfcdcb4},
    /* Red       */ {0x2e0c16, 0x5c1524, 0x8f2030, 0xc43a3a, 0xe8684c, 0xfaa478},
    /* Blue      */ {0x0f1430, 0x1c2a5e, 0x2a4390, 0x3c66c0, 0x6496dc, 0xa4c8f0},
    /* Straw     */ {0x3a2408, 0x6e4812, 0xa8741c, 0xd8a82c, 0xf2d054, 0xfff0a0},
    /* Fire      */ {0x3c0c08, 0x8a1c0c, 0xd04010, 0xf4801c, 0xfcc440, 0xfff6b8},
    /* Mist      */ {0x8c9cc0, 0xa8b8d6, 0xc4d2e6, 0xdde6f2, 0xf0f5fb, 0xfefefe},
    /* Haze      */ {0x4e8a7c, 0x5f9a88, 0x72ab94, 0x86bb9f, 0x9bc9aa, 0xb2d6b8},
    /* HazeFar   */ {0x78aaa6, 0x86b5b0, 0x95c0ba, 0xa4cbc3, 0xb3d4cb, 0xc3ddd4},
    /* Bone      */ {0x3a3028, 0x6e6256, 0x9e9282, 0xc8bea8, 0xe6dfcc, 0xfbf8ee},
    /* Green     */ {0x0c2a14, 0x146024, 0x1e8e30, 0x36b840, 0x72dc5a, 0xb8f490},
    /* Shell     */ {0x2a1a0c, 0x5a3414, 0x8a5218, 0xb87420, 0xdc9c34, 0xf4c860},
    /* Belly     */ {0x4a3214, 0x8a6a2a, 0xbc9a44, 0xe0c46a, 0xf2de96, 0xfcf2c8},
    /* Night     */ {0x0a0a12, 0x14141f, 0x1f1f2e, 0x2c2c40, 0x3c3c54, 0x505070},
};

inline uint32_t Tone(Ramp r, int tone) { return kRamps[r][tone]; }

}  // namespace art
