| TRAP #14 Iorec (14): D0 at 0x500, A0 (kept) at 0x504.
        .text
        bra.w   init
        rts
        nop
        rts
init:   movea.l #0x55555555,a0
        clr.w   -(sp)
        move.w  #14,-(sp)
        trap    #14
        addq.l  #4,sp
        move.l  d0,0x500
        move.l  a0,0x504
        rts
