| Test replay resource: init records the address of the music data (A0) at 0x520 and a mark
| at 0x524 that tells which copy of the replay ran (patched by the test into the file).
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        bra.w   play            | 8: play
init:   move.l  a0,0x520
        move.l  mark(pc),0x524
        rts
play:   rts
mark:   .long   0x52454C31      | "REL1"
