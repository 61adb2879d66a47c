| The operating-system calls that music drivers make, for the emulated STE: GEMDOS (TRAP #1)
| Super, BIOS (TRAP #13) Setexc, and XBIOS (TRAP #14) Giaccess and Dosound in front of the
| XBIOS routine at 0x600, which keeps serving its four functions. Any other function returns
| at once with D0 = 0. Every call leaves all registers but D0 as they were.
|
| The player places these bytes in low memory at every track start; the trap vectors point
| to the three entries below. A trap frame is 6 bytes (sr word, pc long) on the one stack,
| so the function number is the word at 6(sp) and its arguments follow from 8(sp) on.

        .set    XBIOS_GIVEN, 0x600      | the routine of Supexec, Xbtimer, Kbdvbase and Iorec
        .set    YM_SELECT, 0xffff8800   | YM-2149: register select, and read
        .set    YM_WRITE, 0xffff8802    | YM-2149: write to the selected register

        .text
        bra.w   gemdos          | 0: TRAP #1
        bra.w   bios            | 4: TRAP #13
        bra.w   xbios           | 8: TRAP #14

| Any function not served here.
nothing:
        moveq   #0,d0
        rte

| GEMDOS
gemdos: cmpi.w  #0x20,6(sp)
        bne     nothing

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
