| A routine that never returns: it calls itself through the stack forever, keeping
| A7 below the level it started at. Load it at 0x3000.
    move.l  #0x3000,-(a7)
    rts
