| TRAP #14 with a function it does not serve (99): returns at once with D0 = 0, every other
| register kept.
| D0-D7/A0-A6 after the call at 0x500.
        .text
        bra.w   init
        rts
        nop
        rts
init:   moveq   #1,d0
        moveq   #2,d1
        moveq   #3,d2
        moveq   #4,d3
        moveq   #5,d4
        moveq   #6,d5
        moveq   #7,d6
        moveq   #8,d7
        lea     0x10,a0
        lea     0x20,a1
        lea     0x30,a2
        lea     0x40,a3
        lea     0x50,a4
        lea     0x60,a5
        lea     0x70,a6
        move.w  #99,-(sp)
        trap    #14
        addq.l  #2,sp
        movem.l d0-d7/a0-a6,0x500
        rts
