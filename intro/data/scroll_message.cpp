#include "intro/data/texts.h"

// Five spaces, the announcement (held still for a moment by the 0xFF), the greetings,
// the closing words and 14 spaces.
const char scroll_message[] = "     "
                              "TALVIK PRESENTS MERENO - A SMALL INTRO OVER A REAL 68000 CHIP TUNE!! "
                              "THE MUSIC IS MACHINE CODE RUNNING ON AN EMULATED AMIGA PAULA!!"
                              "    \xFF          "
                              "GREETINGS TO ALL DEMO SCENERS - ALL CHIP MUSICIANS - THE PIXEL ARTISTS - "
                              "EVERYONE WHO KEEPS OLD MACHINES ALIVE - AND YOU...."
                              "          "
                              "THAT IS ALL FOR NOW. CLICK OR PRESS ESCAPE TO LEAVE. THE TEXT STARTS AGAIN..."
                              "              ";
