| Benchmark routine: a loop that mixes arithmetic, logic, bit tests, compares and
| branches the way replay code does: a pseudo-random step picks one of sixteen word
| slots, adjusts it against a bound, multiplies, divides and folds it into a sum.
| In: A0 = 32 bytes of work memory. Out: D6 = the folded sum.
        .text
start:
        move.w  #511,d7
        moveq   #0,d6
        move.l  #0x12345678,d5
.Lloop:
        move.l  d5,d0
        add.l   d0,d0                   | shift the state; the bit out decides
        bcc.s   .Lno_xor
        eori.l  #0x04C11DB7,d0
.Lno_xor:
        move.l  d0,d5
        move.w  d0,d1
        andi.w  #0x0F,d1                | slot index
        add.w   d1,d1
        move.w  0(a0,d1.w),d2
        sub.w   d0,d2
        cmpi.w  #0x0400,d2
        bhi.s   .Lhigh
        addq.w  #8,d2
        bra.s   .Lstore
.Lhigh:
        lsr.w   #1,d2
.Lstore:
        move.w  d2,0(a0,d1.w)
        mulu.w  #3,d2
        add.l   d2,d6
        move.l  d6,d3
        divu.w  #1000,d3
        btst    #0,d0
        beq.s   .Lskip
        or.w    d1,d6
        eor.l   d5,d6
.Lskip:
        tst.b   d0
        bpl.s   .Lnext
        neg.l   d6
        addx.l  d3,d6
.Lnext:
        dbf     d7,.Lloop
        rts
