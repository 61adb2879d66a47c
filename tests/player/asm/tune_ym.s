| Test tune for the YM-2149: init records the registers it was started with at 0x500 and
| starts a tone on channel A; every play call counts at 0x510 and moves the tone period.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        bra.w   play            | 8: play

init:   movem.l d0-d2/a0,0x500
        move.b  #7,0xffff8800   | mixer: tone A only
        move.b  #0x3e,0xffff8802
        move.b  #8,0xffff8800   | level A: 15
        move.b  #15,0xffff8802
        rts

play:   addq.l  #1,0x510
        move.l  0x510,d0
        andi.w  #127,d0
        addi.w  #100,d0
        move.b  #0,0xffff8800   | period A, fine
        move.b  d0,0xffff8802
        rts
