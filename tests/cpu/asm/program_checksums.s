| Whole-program routine: three checksums and a signed statistic over a block of bytes.
| CRC-32 (reflected polynomial $EDB88320, table built first), Adler-32 (sums reduced
| modulo 65521 with DIVU every 256 bytes), FNV-1a 32-bit (the multiply by $01000193
| composed from MULU of word halves), and the mean, minimum and maximum of the bytes
| read as signed values (EXT, CMP, DIVS). Position-independent.
|
| In:  A0 = data, D0.l = length (0 to 32767), A1 = work area of 1036 bytes.
| Out: D0 = CRC-32, D1 = Adler-32, D2 = FNV-1a; at A1 + 1024: the DIVS result of sum
|      by length (remainder in the high word, quotient in the low word), then the
|      minimum and the maximum as words (all zero for no data). A1 holds the CRC
|      table. D3-D7 and A2-A6 are kept.
        .text
start:
        movem.l d3-d7/a2-a6,-(a7)
        move.l  d0,d7                   | d7: length, for every part
        bsr     stats
        bsr     crc_table
        bsr     crc32
        move.l  d0,-(a7)
        bsr     adler32
        move.l  d0,-(a7)
        bsr     fnv1a
        move.l  d0,d2
        move.l  (a7)+,d1
        move.l  (a7)+,d0
        movem.l (a7)+,d3-d7/a2-a6
        rts

| 256 longs at A1: entry n is n put through eight steps of the polynomial.
crc_table:
        movea.l a1,a2
        moveq   #0,d3
.Lentry:
        move.l  d3,d4
        moveq   #7,d5
.Lbit:
        lsr.l   #1,d4                   | the bit shifted out decides the step
        bcc.s   .Lno_xor
        eori.l  #0xEDB88320,d4
.Lno_xor:
        dbf     d5,.Lbit
        move.l  d4,(a2)+
        addq.w  #1,d3
        cmpi.w  #256,d3
        bne.s   .Lentry
        rts

| D0 = CRC-32 of the data.
crc32:
        moveq   #-1,d0
        movea.l a0,a2
        move.l  d7,d3
        beq.s   .Lcrc_done
.Lcrc_byte:
        moveq   #0,d4
        move.b  (a2)+,d4
        eor.b   d0,d4                   | index: (crc ^ byte) & $FF
        add.w   d4,d4
        add.w   d4,d4
        lsr.l   #8,d0
        move.l  0(a1,d4.w),d5
        eor.l   d5,d0
        subq.l  #1,d3
        bne.s   .Lcrc_byte
.Lcrc_done:
        not.l   d0
        rts

| D0 = Adler-32 of the data: (b << 16) | a.
adler32:
        moveq   #1,d0                   | a
        moveq   #0,d1                   | b
        move.w  #65521,d6
        movea.l a0,a2
        move.l  d7,d3
        beq.s   .Ladler_done
.Ladler_chunk:
        move.w  #255,d5                 | at most 256 bytes before reducing
.Ladler_byte:
        moveq   #0,d4
        move.b  (a2)+,d4
        add.l   d4,d0
        add.l   d0,d1
        subq.l  #1,d3
        dbeq    d5,.Ladler_byte         | ends at the data's end or the chunk's
        divu.w  d6,d0                   | remainder to the high word
        clr.w   d0
        swap    d0
        divu.w  d6,d1
        clr.w   d1
        swap    d1
        tst.l   d3
        bne.s   .Ladler_chunk
.Ladler_done:
        swap    d1
        move.w  d0,d1
        move.l  d1,d0
        rts

| D0 = FNV-1a of the data. h * $01000193 = h * $193 + (h << 24), and h * $193 is
| (high word * $193) << 16 plus low word * $193.
fnv1a:
        move.l  #0x811C9DC5,d0
        movea.l a0,a2
        move.l  d7,d3
        beq.s   .Lfnv_done
.Lfnv_byte:
        moveq   #0,d4
        move.b  (a2)+,d4
        eor.l   d4,d0
        move.l  d0,d4
        swap    d4
        mulu.w  #0x0193,d4
        swap    d4
        clr.w   d4
        move.l  d0,d5
        mulu.w  #0x0193,d5
        add.l   d5,d4
        moveq   #24,d6
        lsl.l   d6,d0
        add.l   d4,d0
        subq.l  #1,d3
        bne.s   .Lfnv_byte
.Lfnv_done:
        rts

| At A1 + 1024: sum / length by DIVS, then minimum and maximum, of the signed bytes.
stats:
        lea     1024(a1),a3
        clr.l   (a3)
        clr.l   4(a3)
        move.l  d7,d3
        beq.s   .Lstats_done
        movea.l a0,a2
        moveq   #0,d4                   | sum
        moveq   #127,d5                 | minimum so far
        moveq   #-128,d6                | maximum so far
.Lstats_byte:
        move.b  (a2)+,d0
        ext.w   d0
        ext.l   d0
        add.l   d0,d4
        cmp.w   d5,d0
        bge.s   .Lnot_min
        move.w  d0,d5
.Lnot_min:
        cmp.w   d6,d0
        ble.s   .Lnot_max
        move.w  d0,d6
.Lnot_max:
        subq.l  #1,d3
        bne.s   .Lstats_byte
        divs.w  d7,d4
        move.l  d4,(a3)
        move.w  d5,4(a3)
        move.w  d6,6(a3)
.Lstats_done:
        rts
