| One instruction of each family and addressing mode, with the cycles the 68000 User's
| Manual gives it in tests/cpu/timing_test.cpp (in the same order). Placed at 0x1000; its
| data at 0x2000 and 0x3000 are the test's.
        .text
        moveq #0,d0
        lea 0x2000.w,a0
        lea 0x3000.l,a1
        lea handler(pc),a3
        move.l a3,0x80.w
        move.l a3,0x14.w
        move.l a3,0x18.w
        move.l d0,d1
        move.w (a0),d2
        move.l (a0)+,d2
        move.b -(a0),d3
        move.w 4(a0),d3
        move.w 2(a0,d0.w),d3
        move.l 0x2000.w,d4
        move.l 0x2000.l,d4
        move.w data(pc),d5
7:      move.w 7b(pc,d0.w),d5
        move.l #0x12345,d5
        move.b #1,d5
        move.w d0,(a1)
        move.l d0,-(a1)
        move.l (a0),4(a1)
        move.w 0x2000.l,0x3000.l
        movea.l a0,a2
        movea.w #5,a2
        add.w d0,d1
        add.l d0,d1
        add.l (a0),d1
        add.l #0x12345,d1
        add.w d1,(a1)
        add.l d1,(a1)
        adda.w d0,a2
        adda.l d0,a2
        adda.l (a0),a2
        addi.w #1,d1
        addi.l #1,d1
        addi.w #1,(a1)
        addq.w #1,d1
        addq.l #1,d1
        addq.w #1,a2
        addq.l #1,(a1)
        sub.b d0,d1
        subq.l #2,4(a1)
        cmp.l d0,d1
        cmp.w (a0),d1
        cmpa.w d0,a2
        cmpi.l #1,d1
        cmpi.w #1,(a1)
        cmpm.w (a0)+,(a1)+
        and.l d0,d1
        or.w (a0),d1
        eor.l d0,d1
        andi.b #1,0x3000.l
        not.w d1
        not.l (a1)
        clr.w d1
        clr.l d1
        clr.w (a1)
        neg.l d1
        negx.w d1
        tst.w d1
        tst.l (a1)
        ext.w d1
        swap d1
        exg d0,d1
        moveq #0,d1
        mulu.w d1,d2
        move.w #0xFFFF,d1
        mulu.w d1,d2
        muls.w #0x5555,d2
        muls.w #0,d2
        moveq #0,d2
        divu.w #1,d2
        divu.w #0,d2
        lsl.w #1,d1
        lsl.l #8,d1
        moveq #20,d0
        asr.l d0,d1
        rol.b #3,d1
        lsr.w (a1)
        btst #3,d1
        btst d0,d1
        bset #3,d1
        bset #20,d1
        bclr d0,d1
        bchg #1,(a1)
        btst d0,(a1)
        btst d0,#5
        moveq #1,d0
        beq.s 1f
        nop
1:      beq.w 2f
2:      bra.s 3f
        nop
3:      bsr.w sub
        moveq #1,d0
4:      dbf d0,4b
        moveq #0,d3
        dbeq d0,4b
        seq d1
        sne d1
        st (a1)
        lea 5f(pc),a4
        jmp (a4)
        nop
5:      jmp 6f(pc)
        nop
6:      lea sub(pc),a4
        jsr (a4)
        moveq #0,d0
8:      lea 8b(pc,d0.w),a4
        pea (a0)
9:      pea 9b(pc,d0.w)
        addq.l #8,a7
        movem.l d0-d3,-(a7)
        movem.l (a7)+,d0-d3
        movem.w d0-d1,(a1)
        move.w sr,d1
        move.w #0x2700,sr
        andi.w #0x2700,sr
        ori.b #0,ccr
        link a6,#-4
        unlk a6
        nop
        trap #0
        moveq #5,d1
        chk.w d1,d0
        trapv
        moveq #-1,d0
        chk.w d1,d0
        moveq #9,d0
        chk.w d1,d0
        chk.w #3,d0
        move.w #0x8000,d0
        chk.w d1,d0
        abcd d0,d1
        abcd -(a0),-(a1)
        addx.l d0,d1
        addx.l -(a0),-(a1)
        movep.w 0(a1),d0
        movep.l d0,0(a1)
        tas d1
        tas (a1)
        rts
sub:    rts
handler: rte
        .even
data:   .word 0x1234, 0x5678
