| TRAP #14 Xbtimer (31) for each timer; C and D share one control register. The MFP's
| control and data registers are copied to 0x500 afterwards (A, B, C/D control, then the
| four data registers), then the vector register is set to 0x58 and timer "4" (timer A,
| only the low two bits count) is programmed once more.
        .text
        bra.w   init
        rts
        nop
        rts

| xbtimer timer, control, data, vector
        .macro  xbtimer timer, control, data, vector
        pea     \vector
        move.w  #\data,-(sp)
        move.w  #\control,-(sp)
        move.w  #\timer,-(sp)
        move.w  #31,-(sp)
        trap    #14
        lea     12(sp),sp
        .endm

init:   xbtimer 0, 1, 0x20, 0x1000
        xbtimer 1, 2, 0x30, 0x1100
        xbtimer 2, 5, 0x40, 0x1200
        xbtimer 3, 7, 0x50, 0x1300
        xbtimer 2, 0x13, 0x41, 0x1210   | C again: only its own nibble, D's stays
        lea     0x500,a0
        move.b  0xfffffa19,(a0)+
        move.b  0xfffffa1b,(a0)+
        move.b  0xfffffa1d,(a0)+
        move.b  0xfffffa1f,(a0)+
        move.b  0xfffffa21,(a0)+
        move.b  0xfffffa23,(a0)+
        move.b  0xfffffa25,(a0)+
        move.b  #0x58,0xfffffa17
        xbtimer 4, 3, 0x60, 0x1400
        move.b  0xfffffa19,(a0)+
        move.b  0xfffffa1f,(a0)+
        rts
