| Whole-program routine: optionally fills a table of signed words from a seed, counts
| its descending neighbours, sorts it by insertion, counts again and folds the sorted
| table into a checksum. Position-independent; load it anywhere.
|
| In:  A0 = table, D0.w = number of entries (1 or more), D1.w = seed,
|      D2.w = 1 to fill the table from the seed first, 0 to take it as it is.
| Out: table sorted ascending, D0.l = checksum, D1.w = descents before the sort,
|      D2.w = descents after it. D3-D7 and A1-A2 are kept.
        .text
start:
        movem.l d3-d7/a1-a2,-(a7)
        move.w  d0,d7                   | d7: number of entries
        tst.w   d2
        beq.s   .Lfilled
        bsr     fill
.Lfilled:
        bsr     descents
        move.w  d0,d6                   | d6: descents before
        bsr     sort
        bsr     descents
        move.w  d0,d2
        move.w  d6,d1
        bsr     checksum
        movem.l (a7)+,d3-d7/a1-a2
        rts

| t[i] = seed = seed * 25173 + 13849 (16 bits), for every entry.
fill:
        movea.l a0,a1
        move.w  d7,d3
        subq.w  #1,d3
.Lfill_next:
        mulu.w  #25173,d1
        addi.w  #13849,d1
        move.w  d1,(a1)+
        dbf     d3,.Lfill_next
        rts

| D0.w = number of i with t[i] > t[i + 1], signed.
descents:
        moveq   #0,d0
        move.w  d7,d3
        subq.w  #2,d3                   | n - 1 pairs: dbf runs n - 2 down to 0
        bmi.s   .Ldesc_done
        movea.l a0,a1
.Ldesc_next:
        move.w  (a1)+,d4
        cmp.w   (a1),d4
        sgt     d5                      | 0xFF for a descent
        ext.w   d5
        sub.w   d5,d0                   | minus -1: one more
        dbf     d3,.Ldesc_next
.Ldesc_done:
        rts

| Insertion sort, ascending, signed words.
sort:
        moveq   #1,d3                   | i
        bra.s   .Lsort_test
.Lsort_next:
        move.w  d3,d4
        add.w   d4,d4
        lea     0(a0,d4.w),a1           | a1 -> t[i], the hole
        move.w  (a1),d5                 | key
.Lsort_shift:
        cmpa.l  a0,a1
        beq.s   .Lsort_place
        move.w  -2(a1),d4
        cmp.w   d5,d4
        ble.s   .Lsort_place            | t[j - 1] <= key: the hole is the place
        move.w  d4,(a1)
        subq.l  #2,a1
        bra.s   .Lsort_shift
.Lsort_place:
        move.w  d5,(a1)
        addq.w  #1,d3
.Lsort_test:
        cmp.w   d7,d3
        blt.s   .Lsort_next
        rts

| D0.l = fold of the table; for each entry w, sign-extended to a long:
|   c = rol(c, 5) ^ w; c = c + (c >> 3), the carry rotated back in at the top by
|   ROXR; then c += w with its low word shifted right arithmetically by 2.
checksum:
        moveq   #0,d0
        movea.l a0,a1
        move.w  d7,d3
        subq.w  #1,d3
.Lsum_next:
        move.w  (a1)+,d4
        ext.l   d4
        rol.l   #5,d0
        eor.l   d4,d0
        move.l  d0,d5
        lsr.l   #3,d5
        add.l   d5,d0                   | X = carry out
        roxr.l  #1,d0
        asr.w   #2,d4
        add.l   d4,d0
        dbf     d3,.Lsum_next
        rts
