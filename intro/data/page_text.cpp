#include "intro/data/texts.h"

// Who presents what, from whom, and when.
const char page_text[PAGE_TEXT_COLUMNS * PAGE_TEXT_LINES + 1] = "  TALVIK  PRESENTS  "
                                                                "                    "
                                                                "       MERENO       "
                                                                "       INTRO        "
                                                                "                    "
                                                                " ------------------ "
                                                                "   CODE GFX MUSIC   "
                                                                "   FROM THE NORTH   "
                                                                " ------------------ "
                                                                "       ENJOY        "
                                                                "  DATE 18-12-2026   "
                                                                "                    ";
