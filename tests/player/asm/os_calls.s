| The operating-system calls one after the other from an init routine. D0 is set to
| 0x12345678 before each call and stored after it at 0x1000 + 4 x call; the stack pointer
| right after Super(0) goes to 0x1080, every other register (set to known values first) to
| 0x1100 at the end. Setexc installs the timer A handler (MFP vector 0x4D), which then runs on
| timer A at 256 Hz and counts its runs at 0x1090.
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
        move.l  #0x12345678,d0
        move.l  \arg,-(sp)
        move.w  #\fn,-(sp)
        trap    #1
        addq.l  #6,sp
        .endm

init:   moveq   #1,d1
        moveq   #2,d2
        moveq   #3,d3
        moveq   #4,d4
        moveq   #5,d5
        moveq   #6,d6
        moveq   #7,d7
        lea     0x10,a0
        lea     0x20,a1
        lea     0x30,a2
        lea     0x40,a3
        lea     0x50,a4
        lea     0x60,a5
        lea     0x70,a6

        gemdos  0x20,#1                 | 0: Super(1), asked in supervisor state
        result  0
        move.l  #0x12345678,d0          | 1: Super(0)
        clr.l   -(sp)
        move.w  #0x20,-(sp)
        trap    #1
        move.l  sp,(0x1080).w
        addq.l  #6,sp
        result  1
        move.l  d0,a6                   | (a6 back to its value below)
        gemdos  0x20,a6                 | 2: Super(old stack)
        result  2
        lea     0x70,a6
        move.w  #0x0300,sr              | 3: Super(1) asked in user state
        gemdos  0x20,#1
        move.w  #0x2300,sr
        result  3

        move.l  #0x12345678,d0          | 4: Setexc(0x4D, handler): the old vector
        pea     timer_a(pc)
        move.w  #0x4D,-(sp)
        move.w  #5,-(sp)
        trap    #13
        addq.l  #8,sp
        result  4
        move.l  #0x12345678,d0          | 5: Setexc(0x4D, -1): asks only
        move.l  #-1,-(sp)
        move.w  #0x4D,-(sp)
        move.w  #5,-(sp)
        trap    #13
        addq.l  #8,sp
        result  5

        move.l  #0x12345678,d0          | 6: Giaccess(0x5A, 2 + write)
        move.w  #0x82,-(sp)
        move.w  #0x5A,-(sp)
        move.w  #28,-(sp)
        trap    #14
        addq.l  #6,sp
        result  6
        move.b  #3,0xffff8800           | 7: Giaccess(-, 3) of a value written directly
        move.b  #0x0B,0xffff8802
        move.l  #0x12345678,d0
        move.w  #3,-(sp)
        move.w  #0xEE,-(sp)
        move.w  #28,-(sp)
        trap    #14
        addq.l  #6,sp
        result  7
        move.l  #0x12345678,d0          | 8: Dosound(table)
        pea     sound(pc)
        move.w  #32,-(sp)
        trap    #14
        addq.l  #6,sp
        result  8
        move.l  #0x12345678,d0          | 9: Supexec(routine), served at 0x600
        pea     super_routine(pc)
        move.w  #38,-(sp)
        trap    #14
        addq.l  #6,sp
        result  9
        move.l  #0x12345678,d0          | 10: Iorec(0), served at 0x600
        clr.w   -(sp)
        move.w  #14,-(sp)
        trap    #14
        addq.l  #4,sp
        result  10
        move.l  #0x12345678,d0          | 11: XBIOS 99, unknown
        move.w  #99,-(sp)
        trap    #14
        addq.l  #2,sp
        result  11
        gemdos  0x30,#0                 | 12: GEMDOS 0x30, not served
        result  12
        move.l  #0x12345678,d0          | 13: BIOS 11, not served
        move.w  #-1,-(sp)
        move.w  #11,-(sp)
        trap    #13
        addq.l  #4,sp
        result  13

        movem.l d1-d7/a0-a6,(0x1100).w

        move.b  #192,0xfffffa1f         | timer A: 2457600 / 50 / 192 = 256 Hz
        move.b  #4,0xfffffa19
        bset    #5,0xfffffa07
        bset    #5,0xfffffa13
        rts

timer_a:
        addq.l  #1,(0x1090).w
        rte

super_routine:
        move.l  #0xCAFE,(0x1084).w
        rts

sound:  dc.b    0xFF,0
