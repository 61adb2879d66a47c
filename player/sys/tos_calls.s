| The operating-system calls that music drivers make, for the emulated STE: GEMDOS (TRAP #1)
| Super, Sversion and the memory calls Malloc, Mxalloc, Mfree and Mshrink, BIOS (TRAP #13)
| Setexc, and XBIOS (TRAP #14) Giaccess and Dosound in front of the XBIOS routine at 0x600,
| which keeps serving its four functions. Any other function returns at once with D0 = 0.
| Every call leaves all registers but D0 as they were.
|
| The player places these bytes in low memory at every track start; the trap vectors point
| to the three entries below. A trap frame is 6 bytes (sr word, pc long) on the one stack,
| so the function number is the word at 6(sp) and its arguments follow from 8(sp) on.
|
| Memory blocks come from one free region that the player sets at every track start (above
| the music, below the stack's last 64 KB): each Malloc takes the next 16-byte aligned piece.
| Mfree and Mshrink of the newest block give its memory back; any other is accepted as it
| stands. Each of these calls and Sversion is written to a log of the last 32, which the
| player traces.

        .set    XBIOS_GIVEN, 0x600      | the routine of Supexec, Xbtimer, Kbdvbase and Iorec
        .set    YM_SELECT, 0xffff8800   | YM-2149: register select, and read
        .set    YM_WRITE, 0xffff8802    | YM-2149: write to the selected register
        .set    GEMDOS_VERSION, 0x1500  | GEMDOS 0.15 of the STE's TOS, minor number first
        | The heap record below: next free address, end of the free region, newest block (0:
        | none), count of memory calls, then the log of 32 entries of 16 bytes: function word,
        | the 10 argument bytes from 8(sp), result long.
        .set    H_NEXT, 0
        .set    H_END, 4
        .set    H_LAST, 8
        .set    H_CALLS, 12
        .set    H_LOG, 16

        .text
        bra.w   gemdos          | 0: TRAP #1
        bra.w   bios            | 4: TRAP #13
        bra.w   xbios           | 8: TRAP #14
heap:   ds.b    16 + 32 * 16    | 12: the heap record, written by the player

| Any function not served here.
nothing:
        moveq   #0,d0
        rte

| GEMDOS
gemdos: cmpi.w  #0x20,6(sp)
        beq     super
        cmpi.w  #0x48,6(sp)     | Malloc
        beq     malloc
        cmpi.w  #0x44,6(sp)     | Mxalloc: the mode word after the amount makes no difference
        beq     malloc
        cmpi.w  #0x49,6(sp)
        beq     mfree
        cmpi.w  #0x4a,6(sp)
        beq     mshrink
        cmpi.w  #0x30,6(sp)
        bne     nothing
sversion:                       | Sversion (0x30), logged like the memory calls
        movem.l d1/a0,-(sp)
        lea     heap(pc),a0
        move.l  #GEMDOS_VERSION,d0
        bra     mem_done

| Malloc (0x48): amount long at 8(sp); -1 asks for the largest free size. Returns the block,
| or 0 when it does not fit.
malloc: movem.l d1/a0,-(sp)     | arguments now 8 bytes further up
        lea     heap(pc),a0
        move.l  H_END(a0),d1
        sub.l   H_NEXT(a0),d1   | free bytes
        move.l  16(sp),d0
        cmpi.l  #-1,d0
        beq     malloc_query
        addi.l  #15,d0
        bcs     malloc_none
        andi.b  #0xf0,d0
        cmp.l   d1,d0
        bhi     malloc_none
        move.l  H_NEXT(a0),d1
        add.l   d0,H_NEXT(a0)
        move.l  d1,H_LAST(a0)
        move.l  d1,d0
        bra     mem_done
malloc_query:
        move.l  d1,d0
        bra     mem_done
malloc_none:
        moveq   #0,d0
        bra     mem_done

| Mfree (0x49): block long at 8(sp).
mfree:  movem.l d1/a0,-(sp)
        lea     heap(pc),a0
        move.l  16(sp),d0
        beq     mem_ok
        cmp.l   H_LAST(a0),d0
        bne     mem_ok
        move.l  d0,H_NEXT(a0)
        clr.l   H_LAST(a0)
        bra     mem_ok

| Mshrink (0x4A): a zero word at 8(sp), block long at 10(sp), new size long at 14(sp).
mshrink:
        movem.l d1/a0,-(sp)
        lea     heap(pc),a0
        move.l  18(sp),d0
        beq     mem_ok
        cmp.l   H_LAST(a0),d0
        bne     mem_ok
        move.l  22(sp),d1
        addi.l  #15,d1
        bcs     mem_ok
        andi.b  #0xf0,d1
        add.l   d0,d1           | the block's new end
        bcs     mem_ok
        cmp.l   H_NEXT(a0),d1
        bhi     mem_ok          | growing is not served
        move.l  d1,H_NEXT(a0)
mem_ok: moveq   #0,d0

| Logs the call (a0: the heap record; d1 and a0 saved on the stack) and returns.
mem_done:
        move.l  H_CALLS(a0),d1
        addq.l  #1,H_CALLS(a0)
        andi.w  #31,d1
        lsl.w   #4,d1
        lea     H_LOG(a0,d1.w),a0
        move.w  14(sp),(a0)+    | the function number
        move.l  16(sp),(a0)+    | the argument bytes
        move.l  20(sp),(a0)+
        move.w  24(sp),(a0)+
        move.l  d0,(a0)
        movem.l (sp)+,d1/a0
        rte

| Super (0x20), long argument at 8(sp). The emulator has one stack pointer and runs drivers
| in supervisor state, so nothing is switched: 0 asks for supervisor state and gets the
| stack pointer the caller has after the trap as its "previous" one; 1 asks which state the
| caller is in (-1 supervisor, 0 user, from the sr in the frame); any other value is the
| stack pointer handed back to leave supervisor state, and gets 0.
super:  move.l  8(sp),d0
        beq     super_enter
        subq.l  #1,d0
        beq     super_inquire
        moveq   #0,d0
        rte
super_enter:
        move.l  sp,d0
        addq.l  #6,d0
        rte
super_inquire:
        btst    #5,(sp)         | bit 13 of the caller's sr: supervisor
        beq     super_user
        moveq   #-1,d0
super_user:
        rte

| BIOS
bios:   cmpi.w  #5,6(sp)
        bne     nothing

| Setexc (5): vector number word at 8(sp), new vector long at 10(sp); returns the old vector
| (the long at number x 4) and stores the new one unless it is -1.
setexc: move.l  a0,-(sp)        | arguments now 4 bytes further up
        moveq   #0,d0
        move.w  12(sp),d0
        lsl.l   #2,d0
        movea.l d0,a0
        move.l  (a0),d0
        cmpi.l  #-1,14(sp)
        beq     setexc_keep
        move.l  14(sp),(a0)
setexc_keep:
        movea.l (sp)+,a0
        rte

| XBIOS: the two functions served here, the four of the routine at 0x600, nothing else.
xbios:  cmpi.w  #28,6(sp)
        beq     giaccess
        cmpi.w  #32,6(sp)
        beq     nothing         | Dosound: the table is accepted, not played
        cmpi.w  #38,6(sp)       | Supexec
        beq     given
        cmpi.w  #31,6(sp)       | Xbtimer
        beq     given
        cmpi.w  #34,6(sp)       | Kbdvbase
        beq     given
        cmpi.w  #14,6(sp)       | Iorec
        bne     nothing
given:  jmp     (XBIOS_GIVEN).w | with the frame as the trap left it

| Giaccess (28): data word at 8(sp), register number word at 10(sp), whose bit 7 selects a
| write; returns the register's value.
giaccess:
        move.l  d1,-(sp)        | arguments now 4 bytes further up
        move.w  14(sp),d1
        moveq   #15,d0
        and.w   d1,d0
        move.b  d0,(YM_SELECT).l
        tst.b   d1
        bpl     giaccess_read
        move.b  13(sp),(YM_WRITE).l     | the data word's low byte
giaccess_read:
        moveq   #0,d0
        move.b  (YM_SELECT).l,d0
        move.l  (sp)+,d1
        rte
