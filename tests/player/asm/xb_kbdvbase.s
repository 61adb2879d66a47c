| TRAP #14 Kbdvbase (34): D0 at 0x500, A0 and A1 (kept) at 0x504.
        .text
        bra.w   init
        rts
        nop
        rts
init:   movea.l #0x33333333,a0
        movea.l #0x44444444,a1
        move.w  #34,-(sp)
        trap    #14
        addq.l  #2,sp
        move.l  d0,0x500
        move.l  a0,0x504
        move.l  a1,0x508
        rts
