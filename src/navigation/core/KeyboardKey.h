/*
 * Wraps an integer key code in a small value type and gives names to the codes in use. The
 * constants have the struct's own type, which is incomplete inside its body, so they are declared
 * there and get their values in the definitions below it. A new key therefore needs both a
 * declaration and a definition.
 */
#pragma once

// A key by its macOS virtual key code, for keyboard data exchanged with that
// platform. Any code makes a key; equality goes by the code.
struct KeyboardKey
{
    // The default is also the code of `a`, so a default-made key equals KeyboardKey::a and cannot
    // stand for "no key".
    int rawValue = 0;

    constexpr bool operator==(const KeyboardKey &) const = default;

    // Letters.
    static const KeyboardKey a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z;
    // Digits of the main block.
    static const KeyboardKey zero, one, two, three, four, five, six, seven, eight, nine;
    // Modifiers.
    static const KeyboardKey capsLock, shift, function, control, option, command, rightCommand, rightOption,
        rightControl, rightShift;
    // Punctuation and whitespace.
    static const KeyboardKey returnKey, backslash, grave, comma, equals, minus, period, quote, semicolon, slash, space,
        tab, leftBracket, rightBracket;
    // Navigation and editing.
    static const KeyboardKey pageUp, pageDown, home, end, upArrow, downArrow, leftArrow, rightArrow, escape, deleteKey,
        forwardDelete, help;
    // Sound.
    static const KeyboardKey mute, volumeUp, volumeDown;
    // Function keys.
    static const KeyboardKey f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20;
    // Keypad.
    static const KeyboardKey keypad0, keypad1, keypad2, keypad3, keypad4, keypad5, keypad6, keypad7, keypad8, keypad9,
        keypadClear, keypadDecimal, keypadDivide, keypadEnter, keypadEquals, keypadMinus, keypadMultiply, keypadPlus;
};

// The codes follow key positions on a US ANSI keyboard, not the alphabet: a, s, d, f are 0x00 to
// 0x03. A letter's code therefore cannot be computed from its character.
constexpr KeyboardKey KeyboardKey::a{0x00}, KeyboardKey::s{0x01}, KeyboardKey::d{0x02}, KeyboardKey::f{0x03},
    KeyboardKey::h{0x04}, KeyboardKey::g{0x05}, KeyboardKey::z{0x06}, KeyboardKey::x{0x07}, KeyboardKey::c{0x08},
    KeyboardKey::v{0x09}, KeyboardKey::b{0x0B}, KeyboardKey::q{0x0C}, KeyboardKey::w{0x0D}, KeyboardKey::e{0x0E},
    KeyboardKey::r{0x0F}, KeyboardKey::y{0x10}, KeyboardKey::t{0x11}, KeyboardKey::o{0x1F}, KeyboardKey::u{0x20},
    KeyboardKey::i{0x22}, KeyboardKey::p{0x23}, KeyboardKey::l{0x25}, KeyboardKey::j{0x26}, KeyboardKey::k{0x28},
    KeyboardKey::n{0x2D}, KeyboardKey::m{0x2E};

// Not in numeric order either: six (0x16) comes before five (0x17), nine (0x19) before seven
// (0x1A), and zero is last, so adding a digit to a base code gives wrong keys.
constexpr KeyboardKey KeyboardKey::one{0x12}, KeyboardKey::two{0x13}, KeyboardKey::three{0x14},
    KeyboardKey::four{0x15}, KeyboardKey::six{0x16}, KeyboardKey::five{0x17}, KeyboardKey::nine{0x19},
    KeyboardKey::seven{0x1A}, KeyboardKey::eight{0x1C}, KeyboardKey::zero{0x1D};

// Left and right keys have separate codes, and the plain names are the left ones. Code that
// accepts either side has to compare with both, such as shift (0x38) and rightShift (0x3C).
constexpr KeyboardKey KeyboardKey::rightCommand{0x36}, KeyboardKey::command{0x37}, KeyboardKey::shift{0x38},
    KeyboardKey::capsLock{0x39}, KeyboardKey::option{0x3A}, KeyboardKey::control{0x3B}, KeyboardKey::rightShift{0x3C},
    KeyboardKey::rightOption{0x3D}, KeyboardKey::rightControl{0x3E}, KeyboardKey::function{0x3F};

// Equals (0x18) and minus (0x1B) sit in gaps between the digit codes, so a range check from 0x12
// to 0x1D does not select digits alone.
constexpr KeyboardKey KeyboardKey::equals{0x18}, KeyboardKey::minus{0x1B}, KeyboardKey::rightBracket{0x1E},
    KeyboardKey::leftBracket{0x21}, KeyboardKey::returnKey{0x24}, KeyboardKey::quote{0x27},
    KeyboardKey::semicolon{0x29}, KeyboardKey::backslash{0x2A}, KeyboardKey::comma{0x2B}, KeyboardKey::slash{0x2C},
    KeyboardKey::period{0x2F}, KeyboardKey::tab{0x30}, KeyboardKey::space{0x31}, KeyboardKey::grave{0x32};

// deleteKey is the key that erases backwards (Backspace elsewhere); forwardDelete erases ahead of
// the cursor.
constexpr KeyboardKey KeyboardKey::deleteKey{0x33}, KeyboardKey::escape{0x35}, KeyboardKey::help{0x72},
    KeyboardKey::home{0x73}, KeyboardKey::pageUp{0x74}, KeyboardKey::forwardDelete{0x75}, KeyboardKey::end{0x77},
    KeyboardKey::pageDown{0x79}, KeyboardKey::leftArrow{0x7B}, KeyboardKey::rightArrow{0x7C},
    KeyboardKey::downArrow{0x7D}, KeyboardKey::upArrow{0x7E};

// These lie between keypadClear (0x47) and keypadDivide (0x4B), so a range check for the keypad
// would take them in.
constexpr KeyboardKey KeyboardKey::volumeUp{0x48}, KeyboardKey::volumeDown{0x49}, KeyboardKey::mute{0x4A};

// The codes do not rise with the key's number: f1 is 0x7A, f2 is 0x78 and f3 is 0x63. Each key has
// to be looked up by name.
constexpr KeyboardKey KeyboardKey::f1{0x7A}, KeyboardKey::f2{0x78}, KeyboardKey::f3{0x63}, KeyboardKey::f4{0x76},
    KeyboardKey::f5{0x60}, KeyboardKey::f6{0x61}, KeyboardKey::f7{0x62}, KeyboardKey::f8{0x64}, KeyboardKey::f9{0x65},
    KeyboardKey::f10{0x6D}, KeyboardKey::f11{0x67}, KeyboardKey::f12{0x6F}, KeyboardKey::f13{0x69},
    KeyboardKey::f14{0x6B}, KeyboardKey::f15{0x71}, KeyboardKey::f16{0x6A}, KeyboardKey::f17{0x40},
    KeyboardKey::f18{0x4F}, KeyboardKey::f19{0x50}, KeyboardKey::f20{0x5A};

// Keypad digits differ from those of the main block: keypad1 is 0x53, one is 0x12. 0x52 plus the
// digit holds only up to keypad7 (0x59); 0x5A is f20, so keypad8 is 0x5B.
constexpr KeyboardKey KeyboardKey::keypadDecimal{0x41}, KeyboardKey::keypadMultiply{0x43},
    KeyboardKey::keypadPlus{0x45}, KeyboardKey::keypadClear{0x47}, KeyboardKey::keypadDivide{0x4B},
    KeyboardKey::keypadEnter{0x4C}, KeyboardKey::keypadMinus{0x4E}, KeyboardKey::keypadEquals{0x51},
    KeyboardKey::keypad0{0x52}, KeyboardKey::keypad1{0x53}, KeyboardKey::keypad2{0x54}, KeyboardKey::keypad3{0x55},
    KeyboardKey::keypad4{0x56}, KeyboardKey::keypad5{0x57}, KeyboardKey::keypad6{0x58}, KeyboardKey::keypad7{0x59},
    KeyboardKey::keypad8{0x5B}, KeyboardKey::keypad9{0x5C};
