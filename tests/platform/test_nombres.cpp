// Number texts as track files write them, hexadecimal formatting, and exact rounding.
#include "Erreurs.h"
#include "Nombres.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversion of number texts to 32-bit integers, hexadecimal output, and rounding of an
// integer times a double. Accepted texts are paired with their values and refused ones with the
// exact error message. The rounding cases hold their factor in hundredths and divide it only when
// the test runs. IntToHex and StrToInt are also tied together by writing colours and reading them
// back.
struct CasNombre {
    const char* texte;
    std::int32_t valeur;
};

class NombreValide : public ::testing::TestWithParam<CasNombre> {};

TEST_P(NombreValide, ConvertsToTheExpectedValue) {
    EXPECT_EQ(StrToInt(GetParam().texte), GetParam().valeur) << GetParam().texte;
}

// Hexadecimal texts may use all 32 bits, so $FFFFFFFF wraps to -1, while decimal ones must fit the
// signed range. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit in
// an int.
INSTANTIATE_TEST_SUITE_P(
    Textes, NombreValide,
    ::testing::Values(CasNombre{"0", 0}, CasNombre{"52991", 52991}, CasNombre{"$00CEFF", 52991},
                      CasNombre{"$00cEfF", 52991}, CasNombre{"0x10", 16}, CasNombre{"0X10", 16},
                      CasNombre{"x10", 16}, CasNombre{"X1f", 31}, CasNombre{"$1", 1},
                      CasNombre{"0123", 123}, CasNombre{"+7", 7}, CasNombre{"-1", -1},
                      CasNombre{"   42", 42}, CasNombre{"$FFFFFFFF", -1},
                      CasNombre{"$80000000", -2147483647 - 1}, CasNombre{"$7FFFFFFF", 2147483647},
                      CasNombre{"$0000000000FF0000", 16711680}, // leading zeros do not count
                      CasNombre{"2147483647", 2147483647},
                      CasNombre{"-2147483648", -2147483647 - 1}, CasNombre{"-0", 0},
                      CasNombre{"00000000000000000000012", 12}, CasNombre{"$633100", 6500608},
                      CasNombre{"$00639C", 25500}));

class NombreMalforme : public ::testing::TestWithParam<const char*> {};

TEST_P(NombreMalforme, RaisesTheConversionErrorNamingTheText) {
    const std::string texte = GetParam();
    try {
        StrToInt(texte);
        FAIL() << "accepted: '" << texte << "'";
    } catch (const EConvertError& e) {
        // The text is quoted whole, with its spaces and tabs, so the user sees exactly what was
        // refused.
        EXPECT_EQ(std::string(e.what()), "'" + texte + "' n'est pas une valeur entière correcte");
    }
}

// Leading spaces are accepted elsewhere, but trailing ones are refused here, as are tabs and a
// sign next to a hexadecimal prefix. $100000000 needs 33 bits. The last text is a full-width
// digit, several bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(Textes, NombreMalforme,
                         ::testing::Values("", " ", "   ", "+", "-", "$", "0x", "x", "X", "-$10",
                                           "+$10", "$-1", "$100000000", "2147483648", "-2147483649",
                                           "99999999999999999999", "1 ", "0 ", " 1 ", "1 2", "5 6",
                                           "\t1", "1\t", "12a", "$FG", "0x1g", "1.5", "1e3", "0b1",
                                           "--1", "+-1", "00x10", "0x 1", "$ 1", "0xx1", "\r1",
                                           "１"));

// The digit count is a minimum and never cuts the value. The last value of the loop needs eight
// digits and must still read back unchanged.
TEST(IntToHex, PadsToTheRequestedDigitsInUpperCase) {
    EXPECT_EQ(IntToHex(0x00CEFF, 6), "00CEFF");
    EXPECT_EQ(IntToHex(0x633100, 6), "633100");
    EXPECT_EQ(IntToHex(0, 6), "000000");
    EXPECT_EQ(IntToHex(0xFFFFFFFFu, 6), "FFFFFFFF"); // more digits when the value needs them
    EXPECT_EQ(IntToHex(0xABC, 1), "ABC");
    // What IntToHex writes after "$" reads back as the same colour.
    for (std::uint32_t c : {0u, 255u, 52991u, 0x00FFFFFFu, 0x1FFFFFFFu})
        EXPECT_EQ(static_cast<std::uint32_t>(StrToInt("$" + IntToHex(c, 6))), c);
}

struct CasArrondi {
    std::int64_t n;
    std::int32_t centiemes; // factor stored as the double nearest to centiemes / 100
    std::int64_t attendu;
};

class Arrondi : public ::testing::TestWithParam<CasArrondi> {};

TEST_P(Arrondi, RoundsTheExactProductHalvesToEven) {
    const CasArrondi c = GetParam();
    // Dividing by 100.0 gives the double nearest to the decimal factor. With 50 that is exactly
    // 0.5, so 3 gives 1.5 and rounds to 2, while 5 gives 2.5 and also rounds to 2.
    EXPECT_EQ(ArrondiProduit(c.n, c.centiemes / 100.0), c.attendu)
        << c.n << " x " << c.centiemes << "/100";
}

// Expected values computed with exact rational arithmetic on the doubles.
INSTANTIATE_TEST_SUITE_P(
    Produits, Arrondi,
    ::testing::Values(
        CasArrondi{3, 50, 2}, CasArrondi{5, 50, 2}, CasArrondi{-3, 50, -2}, CasArrondi{1, 150, 2},
        CasArrondi{3, 150, 4}, CasArrondi{10, 15, 1}, // 0.15 is slightly below: not 1.5
        CasArrondi{50, 15, 7},                        // a double product would give 7.5, then 8
        CasArrondi{10, 115, 11},                      // likewise 11.5 in doubles
        CasArrondi{-5, 50, -2}, CasArrondi{-7, 50, -4},
        CasArrondi{-25, 10, -3}, // 0.1 is slightly above: -2.5000...1
        CasArrondi{2147483647, 100, 2147483647}, CasArrondi{-2147483648LL, 50, -1073741824},
        CasArrondi{2147483647, 120, 2576980376LL}, CasArrondi{-2147483648LL, -100, 2147483648LL},
        CasArrondi{7, -50, -4}, CasArrondi{100, 7, 7}, CasArrondi{123456789, 1, 1234568},
        CasArrondi{2147483647, 2147483647, 46116860141324204LL},
        CasArrondi{-2147483648LL, -2147483647 - 1, 46116860184273880LL}, CasArrondi{0, 370, 0},
        CasArrondi{1, 0, 0}));

// These factors have binary exponents near -1000 and below, so code that shifts an integer product
// must cope with shifts far wider than 64 bits.
TEST(Arrondi, TinyFactorsRoundToZero) {
    EXPECT_EQ(ArrondiProduit(2147483647, 1e-300), 0);
    EXPECT_EQ(ArrondiProduit(-2147483647, 4.9e-324), 0);
}

// The result is the value modulo 2^32, read as signed: 2147483648 becomes the lowest integer, and
// 4294967296 + 5 becomes 5.
TEST(Enveloppe32, KeepsTheLow32BitsAsASignedNumber) {
    EXPECT_EQ(Enveloppe32(2147483648LL), -2147483647 - 1);
    EXPECT_EQ(Enveloppe32(4294967295LL), -1);
    EXPECT_EQ(Enveloppe32(-1), -1);
    EXPECT_EQ(Enveloppe32(4294967296LL + 5), 5);
}

} // namespace
