| The XBIOS routine of the emulated machine, placed at 0x600 at every track start and
| reached through the TRAP #14 entry of tos_calls.s: Supexec (38), Xbtimer (31), Kbdvbase
| (34) and Iorec (14); any other function returns at once. The function number is the word
| at 6(sp), after the 6-byte trap frame; its arguments follow from 8(sp) on. The code is
| position-independent but for the MFP's registers.

        .set    MFP_VR, 0xfffffa17      | vector register: the vector base in its high nibble
        .set    MFP_TACR, 0xfffffa19    | timer A control; B, C/D follow every 2 bytes
        .set    MFP_TADR, 0xfffffa1f    | timer A data; B, C, D follow every 2 bytes
        .set    SAVED, 15 * 4           | d0-d7/a0-a6 on the stack

        .text
        cmpi.w  #38,6(sp)
        beq.w   supexec
        cmpi.w  #31,6(sp)
        beq.w   xbtimer
        cmpi.w  #34,6(sp)
        beq.w   kbdvbase
        cmpi.w  #14,6(sp)
        beq.w   iorec
        rte

| Supexec(routine): calls the routine; every register is kept.
supexec:
        movem.l d0-d7/a0-a6,-(sp)
        movea.l SAVED+8(sp),a0
        jsr     (a0)
        movem.l (sp)+,d0-d7/a0-a6
        rte

| Xbtimer(timer, control, data, vector): timer 0 to 3 is A to D (only its low two bits
| count). The timer is stopped, its data register and its vector written, and its control
| set. C and D share one control register: C's in the high nibble, D's in the low one, and
| the other timer's nibble is kept.
xbtimer:
        movem.l d0-d7/a0-a6,-(sp)
        lea     SAVED+8(sp),a0
        movem.w (a0)+,d0-d2             | timer, control, data; a0 at the vector
        andi.w  #3,d0
        add.w   d0,d0                   | the timer's offset from timer A's registers
        move.b  (MFP_VR).w,d3
        andi.w  #0xf0,d3
        lsl.w   #2,d3                   | the vector base's address
        movea.w vector_offsets(pc,d0.w),a3
        adda.w  d3,a3                   | the timer's vector
        moveq   #0,d3                   | the control bits kept: none for A and B
        lea     (MFP_TADR).w,a2
        adda.w  d0,a2
        lea     (MFP_TACR).w,a1
        adda.w  d0,a1
        lsr.w   #1,d0
        subi.b  #2,d0                   | 0 for C, 1 for D, negative for A and B
        bmi.s   1f
        seq     d3
        move.b  d3,d4
        eori.b  #0xf0,d3                | C keeps the low nibble, D the high one
        neg.b   d4
        ext.w   d4
        add.w   d4,d4
        lea     -2(a1,d4.w),a1          | both at the C/D control register
        add.w   d4,d4
        andi.w  #15,d1
        lsl.w   d4,d1                   | C's control in the high nibble
1:      and.b   d3,(a1)
        move.b  d2,(a2)
        move.l  (a0),(a3)
        or.b    d1,(a1)
        movem.l (sp)+,d0-d7/a0-a6
        rte

| The vectors' offsets from the vector base: timers A to D.
vector_offsets:
        .word   0x34,0x20,0x14,0x10

| Kbdvbase(): the table of the nine keyboard handlers, each set to the handler that does
| nothing (its offset from it, in the table that follows, is 0).
kbdvbase:
        movem.l a0-a1,-(sp)
        lea     handlers(pc),a1
        moveq   #0,d0
2:      movea.l handler_offsets(pc,d0.w),a0
        lea     no_handler(pc,a0.w),a0
        move.l  a0,0(a1,d0.w)
        addq.w  #4,d0
        cmp.w   #36,d0
        bne.s   2b
        move.l  a1,d0
        movem.l (sp)+,a0-a1
        rte

handlers:
        .fill   9,4,0
handler_offsets:
        .fill   9,4,0

no_handler:
        rts

| Iorec(device): the record of an empty 4-byte input buffer, for any device.
iorec:  exg     d0,a0
        lea     io_buffer(pc),a0
        move.l  a0,4(a0)                | the record's buffer pointer
        addq.w  #4,a0
        exg     d0,a0
        rte

io_buffer:
        .long   0
| The record: buffer pointer, size 4, head and tail 0, low mark 0, high mark 3.
        .long   0
        .word   4,0,0,0,3
