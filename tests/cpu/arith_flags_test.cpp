// Addition, subtraction, comparison and negation on registers: results at each size
// and the condition codes they leave.
#include "arith_case.h"

namespace {

using ArithFlags = cpu_fixture;

// Rows whose instruction leaves A0 alone pass this value both in and out, so run_reg_cases also
// proves that such an instruction does not write A0. It differs from the patterns the runner puts
// in A1 to A6, so a mix-up of registers would show.
constexpr uint32_t A0 = 0x00012340;   // A0 where a case does not use it

// Rows are independent: the runner reloads the registers and flags before each one, then executes
// a single step. The flags going in are chosen to catch an instruction that fails to write one.
// SUB.W 8000-0001 enters with X, N, Z and C set and must leave with V alone, so each of the five
// flags has to change.
TEST_F(ArithFlags, add_sub_neg_at_every_size)
{
    // Only the low byte or word takes part at the smaller sizes, and the rest of D0 must survive.
    // In the first row 7F+01 gives 80: the sign bit sets N, and 127+1 does not fit a signed byte,
    // so V is set. Nothing carries out of bit 7, so X and C are cleared, while 123456 stays above
    // the result. For 7F-FF the signed result 128 overflows, and the unsigned borrow sets X and C
    // as well.
    run_reg_cases({
        // ADD <ea>,Dn
        {"ADD.B 7F+01 overflows; upper bytes kept",
         {0xD001},
         {0x1234567F, 0xFFFFFF01, A0},
         "XZC",
         {0x12345680, 0xFFFFFF01, A0},
         "NV"},
        {"ADD.B FF+01 carries to zero", {0xD001}, {0x000000FF, 0x01, A0}, "", {0, 0x01, A0}, "XZC"},
        {"ADD.B from An takes its low byte", {0xD008}, {0x7F, 0, 0x12345601}, "", {0x80, 0, 0x12345601}, "NV"},
        {"ADD.W 8000+8000", {0xD041}, {0xABCD8000, 0x8000, A0}, "", {0xABCD0000, 0x8000, A0}, "XZVC"},
        {"ADD.W 1234+4321 clears every flag", {0xD041}, {0x1234, 0x4321, A0}, "XNZVC", {0x5555, 0x4321, A0}, ""},
        {"ADD.L 7FFFFFFF+1 overflows", {0xD081}, {0x7FFFFFFF, 1, A0}, "", {0x80000000, 1, A0}, "NV"},
        {"ADD.L FFFFFFFF+FFFFFFFF", {0xD081}, {0xFFFFFFFF, 0xFFFFFFFF, A0}, "", {0xFFFFFFFE, 0xFFFFFFFF, A0}, "XNC"},
        // SUB <ea>,Dn: destination minus source
        {"SUB.B 00-01 borrows", {0x9001}, {0x11111100, 0x01, A0}, "", {0x111111FF, 0x01, A0}, "XNC"},
        {"SUB.B 7F-FF overflows and borrows", {0x9001}, {0x7F, 0xFF, A0}, "", {0x80, 0xFF, A0}, "XNVC"},
        {"SUB.W 8000-0001 overflows", {0x9041}, {0x55558000, 1, A0}, "XNZC", {0x55557FFF, 1, A0}, "V"},
        {"SUB.L 0-1", {0x9081}, {0, 1, A0}, "", {0xFFFFFFFF, 1, A0}, "XNC"},
        {"SUB.L 5-5 is zero and clears X", {0x9081}, {5, 5, A0}, "XNVC", {0, 5, A0}, "Z"},
        // NEG: 0 - d; mode 1 is the data register too
        {"NEG.B 01", {0x4400}, {0x12345601, 0, A0}, "", {0x123456FF, 0, A0}, "XNC"},
        {"NEG.B 00 clears X", {0x4400}, {0x12345600, 0, A0}, "XNVC", {0x12345600, 0, A0}, "Z"},
        {"NEG.W 8000 overflows", {0x4440}, {0x8000, 0, A0}, "", {0x8000, 0, A0}, "XNVC"},
        {"NEG.W with mode 1 negates D0", {0x4448}, {0x0001, 0, A0}, "", {0xFFFF, 0, A0}, "XNC"},
        {"NEG.L 80000000 overflows", {0x4480}, {0x80000000, 0, A0}, "", {0x80000000, 0, A0}, "XNVC"},
        {"NEG.L 1", {0x4480}, {1, 0, A0}, "", {0xFFFFFFFF, 0, A0}, "XNC"},
    });
}

// CMP, CMPA and CMPI set N, Z, V and C like SUB and leave X as it was.
TEST_F(ArithFlags, compares_keep_x)
{
    // The registers going out equal those going in on each row, because a compare discards its
    // difference. CMP.W 8000 against 0001 yields 7FFF with no borrow, so C is clear while X must
    // stay set; copying C into X would fail here. CMPA.W widens FFFF to FFFFFFFF before a 32-bit
    // compare, so 7FFFFFFF minus that is 80000000 with a borrow, hence N, V and C.
    run_reg_cases({
        {"CMP.B equal bytes, X set stays set",
         {0xB001},
         {0x12345642, 0x99999942, A0},
         "XNVC",
         {0x12345642, 0x99999942, A0},
         "XZ"},
        {"CMP.B equal bytes, X clear stays clear", {0xB001}, {0x42, 0x42, A0}, "", {0x42, 0x42, A0}, "Z"},
        {"CMP.B 01 against 80", {0xB001}, {0x01, 0x80, A0}, "", {0x01, 0x80, A0}, "NVC"},
        {"CMP.W 8000 against 0001", {0xB041}, {0x8000, 1, A0}, "X", {0x8000, 1, A0}, "XV"},
        {"CMP.L 0 against 1", {0xB081}, {0, 1, A0}, "", {0, 1, A0}, "NC"},
        {"CMP.L from An over 32 bits", {0xB088}, {0x10000, 0, 0x10000}, "X", {0x10000, 0, 0x10000}, "XZ"},
        {"CMPA.W sign-extends the source",
         {0xB0C1},
         {0, 0x0000FFFF, 0xFFFFFFFF},
         "X",
         {0, 0x0000FFFF, 0xFFFFFFFF},
         "XZ"},
        {"CMPA.W 7FFFFFFF against -1 overflows", {0xB0C1}, {0, 0xFFFF, 0x7FFFFFFF}, "", {0, 0xFFFF, 0x7FFFFFFF}, "NVC"},
        {"CMPA.L 0 against 1", {0xB1C1}, {0, 1, 0}, "", {0, 1, 0}, "NC"},
        {"CMPI.L #1 equal, X kept", {0x0C80, 0x0000, 0x0001}, {1, 0, A0}, "XNVC", {1, 0, A0}, "XZ"},
        {"CMPI.B takes the low byte of its word", {0x0C00, 0x7F80}, {0x80, 0, A0}, "", {0x80, 0, A0}, "Z"},
    });
}

// ADDX, SUBX and NEGX: the extend bit goes in at the operand's lowest bit; a non-zero
// result clears Z and a zero result leaves Z as it was.
TEST_F(ArithFlags, extended_forms_keep_z_for_zero)
{
    // Several rows come in pairs that differ only in the incoming Z, since a zero result alone
    // cannot show whether Z was kept or set. This is what lets a chain of extended operations,
    // started with Z set, end with Z telling whether the whole long number is zero. For NEGX.B on
    // 01 with X set, 0-1-1 gives FE and a borrow, so N, X and C are set.
    run_reg_cases({
        {"ADDX.L FFFFFFFF+0+X with Z set", {0xD181}, {0xFFFFFFFF, 0, A0}, "XZ", {0, 0, A0}, "XZC"},
        {"ADDX.L FFFFFFFF+0+X with Z clear", {0xD181}, {0xFFFFFFFF, 0, A0}, "X", {0, 0, A0}, "XC"},
        {"ADDX.B 7F+00+X overflows, clears Z", {0xD101}, {0xAAAAAA7F, 0, A0}, "XZ", {0xAAAAAA80, 0, A0}, "NV"},
        {"ADDX.W without X", {0xD141}, {0x1234, 0x0001, A0}, "Z", {0x1235, 0x0001, A0}, ""},
        {"ADDX.W FFFF+FFFF+X", {0xD141}, {0xFFFF, 0xFFFF, A0}, "X", {0xFFFF, 0xFFFF, A0}, "XNC"},
        {"SUBX.B 00-00-X borrows", {0x9101}, {0x12345600, 0, A0}, "XZ", {0x123456FF, 0, A0}, "XNC"},
        {"SUBX.W 1-0-X, Z clear stays clear", {0x9141}, {1, 0, A0}, "X", {0, 0, A0}, ""},
        {"SUBX.W 1-0-X, Z set stays set", {0x9141}, {1, 0, A0}, "XZ", {0, 0, A0}, "Z"},
        {"SUBX.L 80000000-1 overflows", {0x9181}, {0x80000000, 1, A0}, "Z", {0x7FFFFFFF, 1, A0}, "V"},
        {"NEGX.B 00 with X", {0x4000}, {0x12345600, 0, A0}, "XZ", {0x123456FF, 0, A0}, "XNC"},
        {"NEGX.W 0000 without X, Z set stays set", {0x4040}, {0, 0, A0}, "Z", {0, 0, A0}, "Z"},
        {"NEGX.W 0000 without X, Z clear stays clear", {0x4040}, {0, 0, A0}, "NVC", {0, 0, A0}, ""},
        {"NEGX.L 1", {0x4080}, {1, 0, A0}, "", {0xFFFFFFFF, 0, A0}, "XNC"},
        {"NEGX.L 80000000 without X", {0x4080}, {0x80000000, 0, A0}, "", {0x80000000, 0, A0}, "XNVC"},
        {"NEGX.B with mode 1 acts on D0", {0x4008}, {0x01, 0, A0}, "X", {0xFE, 0, A0}, "XNC"},
    });
}

// Quick, address-register and immediate forms.
TEST_F(ArithFlags, quick_address_and_immediate_forms)
{
    // A quick count field of 0 means 8, so 78+8 gives 80 and overflows. Address registers are
    // always changed over 32 bits and leave the flags alone: ADDQ.W #8 takes 0000FFFC to 00010004,
    // where a word-only add would lose the carry. SUBA.W widens 8000 to FFFF8000, and 0 minus that
    // is 00008000. Long immediates store the high word first, and the runner's pc check makes
    // ADDI.L consume all three of its words.
    run_reg_cases({
        {"SUBQ.B #1 from 00", {0x5300}, {0x100, 0, A0}, "", {0x1FF, 0, A0}, "XNC"},
        {"ADDQ.B #8 (field 0) to 78", {0x5000}, {0x78, 0, A0}, "", {0x80, 0, A0}, "NV"},
        {"ADDQ.L #1 to FFFFFFFF", {0x5280}, {0xFFFFFFFF, 0, A0}, "", {0, 0, A0}, "XZC"},
        {"ADDQ.W #8,A0 works on the whole register, flags kept",
         {0x5048},
         {0, 0, 0x0000FFFC},
         "XNZVC",
         {0, 0, 0x00010004},
         "XNZVC"},
        {"SUBQ.W #1,A0 borrows across the word", {0x5348}, {0, 0, 0x00010000}, "", {0, 0, 0x0000FFFF}, ""},
        {"SUBQ.L #8,A0", {0x5188}, {0, 0, 4}, "NZ", {0, 0, 0xFFFFFFFC}, "NZ"},
        {"ADDA.W sign-extends the source", {0xD0C1}, {0, 0x1234FFFF, 0x10000}, "XC", {0, 0x1234FFFF, 0xFFFF}, "XC"},
        {"ADDA.L", {0xD1C1}, {0, 0x80000000, 0x80000000}, "", {0, 0x80000000, 0}, ""},
        {"SUBA.W sign-extends the source", {0x90C1}, {0, 0x8000, 0}, "Z", {0, 0x8000, 0x00008000}, "Z"},
        {"SUBA.L", {0x91C1}, {0, 0x20, 0x10}, "V", {0, 0x20, 0xFFFFFFF0}, "V"},
        {"ADDI.W #1 to FFFF, upper word kept", {0x0640, 0x0001}, {0xABCDFFFF, 0, A0}, "", {0xABCD0000, 0, A0}, "XZC"},
        {"ADDI.L", {0x0680, 0x1234, 0x5678}, {0x11111111, 0, A0}, "XNZVC", {0x23456789, 0, A0}, ""},
        {"SUBI.B takes the low byte of its word", {0x0400, 0xFF01}, {0x10, 0, A0}, "", {0x0F, 0, A0}, ""},
        {"SUBI.W", {0x0440, 0x0002}, {0x0001, 0, A0}, "", {0xFFFF, 0, A0}, "XNC"},
    });
}

}   // namespace
