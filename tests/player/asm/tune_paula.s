| Test tune for Paula: init records the registers it was started with at 0x500 and starts
| voice 0 on a square wave; every play call counts at 0x510 and moves the period, so the
| sound changes from pass to pass.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        bra.w   play            | 8: play

init:   movem.l d0-d2/a0,0x500
        lea     wave(pc),a1
        move.l  a1,0xdff0a0     | AUD0LC
        move.w  #8,0xdff0a4     | AUD0LEN: 8 words
        move.w  #200,0xdff0a6   | AUD0PER
        move.w  #64,0xdff0a8    | AUD0VOL
        move.w  #0x8201,0xdff096 | DMACON: master and voice 0 on
        rts

play:   addq.l  #1,0x510
        move.l  0x510,d0
        andi.w  #63,d0
        addi.w  #150,d0
        move.w  d0,0xdff0a6
        rts

wave:   .byte   100,100,100,100,100,100,100,100
        .byte   -100,-100,-100,-100,-100,-100,-100,-100
