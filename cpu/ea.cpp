// Effective-address tables: the eight modes per size and the eight registers of mode 7.
#include "cpu/internal/ea.h"

#include "cpu/internal/timing.h"

namespace vexa {

// Fills the mode 7 registers that have no address. It records a message and returns all ones; no
// exception is raised here, so the caller carries on with that value.
uint32_t get_ea(korva_t &, unsigned n)
{
    // The format pointer is stored and used when the message is read, so it must stay valid: a
    // literal does.
    korva_error_number("get_ea(%u)", uint32_t(n));
    return 0xFFFFFFFFu;
}

namespace {

// Mode 7's forms (ea.h) as table entries.
template <uint32_t (*FORM)(korva_t &)> uint32_t ea7_entry(korva_t &korva, unsigned) { return FORM(korva); }

template <int SZ, int MODE> uint32_t ea_entry(korva_t &korva, unsigned n) { return ea_addr<SZ, MODE>(korva, n); }

}   // namespace

// The position in the row is the mode number, so the order must not change.
#define EA_ROW(SZ)                                                                                                     \
    {                                                                                                                  \
        ea_entry<SZ, 0>, ea_entry<SZ, 1>, ea_entry<SZ, 2>, ea_entry<SZ, 3>, ea_entry<SZ, 4>, ea_entry<SZ, 5>,          \
            ea_entry<SZ, 6>, ea_entry<SZ, 7>,                                                                          \
    }

const ea_fn_t ea_table_byte[8] = EA_ROW(1);
const ea_fn_t ea_table_word[8] = EA_ROW(2);
const ea_fn_t ea_table_long[8] = EA_ROW(4);
#undef EA_ROW

// Indexed by the register field: 0 and 1 absolute, 2 and 3 PC-relative, 4 immediate, 5 to 7
// get_ea. Of these forms, just the immediate one depends on the size.
#define EA7_ROW(SZ)                                                                                                    \
    {                                                                                                                  \
        ea7_entry<ea7_abs_word>, ea7_entry<ea7_abs_long>, ea7_entry<ea7_pc_d16>, ea7_entry<ea7_pc_indexed>,            \
            ea7_entry<ea7_immediate<SZ>>, get_ea, get_ea, get_ea,                                                      \
    }

const ea_fn_t ea_mode7_byte[8] = EA7_ROW(1);
const ea_fn_t ea_mode7_word[8] = EA7_ROW(2);
const ea_fn_t ea_mode7_long[8] = EA7_ROW(4);
#undef EA7_ROW

}   // namespace vexa
