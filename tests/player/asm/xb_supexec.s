| TRAP #14 Supexec (38): the routine runs in supervisor state, the registers it changes
| are restored afterwards. Results: 0x500 the routine's mark, 0x504-0x50B D3 and A3 after.
        .text
        bra.w   init
        rts
        nop
        rts
init:   move.l  #0x11111111,d3
        movea.l #0x22222222,a3
        pea     super(pc)
        move.w  #38,-(sp)
        trap    #14
        addq.l  #6,sp
        move.l  d3,0x504
        move.l  a3,0x508
        rts
super:  move.l  #0xCAFE,0x500
        moveq   #-1,d3
        suba.l  a3,a3
        rts
