| A replay with a re-entry guard, the word a compiled sequencer sets on entry and clears on
| its way out: every eighth call unpacks "a pattern" for about 6 passes of 160,256 cycles,
| the others return at once. At 0x1000 the calls that ran to their end, at 0x1004 those the
| guard turned away, at 0x1008 every call.
        .text
        bra.w   init                    | 0: init
        rts                             | 4: exit
        nop
        bra.w   play                    | 8: play

init:   clr.l   0x1000.w
        clr.l   0x1004.w
        clr.l   0x1008.w
        clr.w   0x100c.w
        rts

play:   addq.l  #1,0x1008.w
        tst.w   0x100c.w
        bne.s   busy
        move.w  #1,0x100c.w
        move.l  0x1008.w,d0
        andi.w  #7,d0
        cmpi.w  #1,d0
        bne.s   done
        move.l  #48000,d1               | 48,000 x 20 cycles: 6 passes
1:      subq.l  #1,d1
        bne.s   1b
done:   clr.w   0x100c.w
        addq.l  #1,0x1000.w
        rts
busy:   addq.l  #1,0x1004.w
        rts
