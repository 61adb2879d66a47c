| Test tune whose play routine never returns: every pass hits the emulator's run bound.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        bra.w   play            | 8: play
init:   rts
play:   addq.l  #1,0x510
1:      bra.s   1b
