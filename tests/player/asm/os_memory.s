| The GEMDOS memory calls and Sversion from an init routine, each result in D0 stored at
| 0x1000 + 4 x n (see the numbers below). D1 and A0 are set before the calls and stored at
| 0x1080 and 0x1084 after them: the calls keep every register but D0.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        rts                     | 8: play
        nop

        .set    RESULTS, 0x1000

        .macro  result n
        move.l  d0,(RESULTS+4*\n).w
        .endm

        .macro  gemdos fn, arg
        move.l  \arg,-(sp)
        move.w  #\fn,-(sp)
        trap    #1
        addq.l  #6,sp
        .endm

init:   move.l  #0x11111111,d1
        lea     0x22222222,a0
        move.w  #0x30,-(sp)     | 0: Sversion
        trap    #1
        addq.l  #2,sp
        result  0
        gemdos  0x48, #-1       | 1: Malloc(-1), the free size
        result  1
        move.l  d0,d7
        gemdos  0x48, #100      | 2: block A
        result  2
        gemdos  0x48, #1        | 3: block B, 112 bytes after A
        result  3
        move.w  #3,-(sp)        | 4: Mxalloc(16, either memory), block C after B
        move.l  #16,-(sp)
        move.w  #0x44,-(sp)
        trap    #1
        addq.l  #8,sp
        result  4
        move.l  d0,d6
        addq.l  #1,d7           | 5: Malloc(one byte more than was free): 0
        gemdos  0x48, d7
        result  5
        gemdos  0x49, d6        | 6: Mfree(C): 0, and C is free again
        result  6
        gemdos  0x48, #-1       | 7: the free size now
        result  7
        gemdos  0x48, #0x1000   | 8: block D, where C was
        result  8
        move.l  #0x10,-(sp)     | 9: Mshrink(D to 16 bytes)
        move.l  d0,-(sp)
        clr.w   -(sp)
        move.w  #0x4a,-(sp)
        trap    #1
        lea     12(sp),sp
        result  9
        gemdos  0x48, #-1       | 10: the free size now
        result  10
        move.l  d0,d7
        gemdos  0x48, #0xfffffff8       | 11: a size that wraps when rounded: 0
        result  11
        gemdos  0x48, d7        | 12: all that is left
        result  12
        gemdos  0x48, #1        | 13: nothing left: 0
        result  13
        gemdos  0x48, #-1       | 14: 0 free
        result  14
        move.l  d1,(0x1080).w
        move.l  a0,(0x1084).w
        rts
