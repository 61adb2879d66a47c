| A straight run of data-movement instructions (registers, memory through A0/A1,
| MOVEQ, MOVEA, LEA, EXG, SWAP), ended by RTS. Leaves A7 alone; A0 and A1 stay put.
    .rept   256
    move.l  d0,d1
    move.w  (a0),d2
    move.l  d2,4(a1)
    movea.l a2,a3
    moveq   #5,d4
    move.b  8(a0),d5
    lea     16(a0),a4
    move.l  (a4)+,d6
    exg     d0,d1
    swap    d3
    .endr
    rts
