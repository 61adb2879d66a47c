| Seed replay for the player target (YM-2149 and MFP): the play routine writes all fourteen
| sound registers from a table it steps each pass; the init routine starts MFP timer A
| through the XBIOS Xbtimer call, and the timer's handler moves channel A's volume.
| Init at offset 0, play at offset 8.
        .text
        bra.w   init

        .org    8
play:
        lea     regs(pc),a0
        addq.b  #3,(a0)                 | tone A period, low byte
        moveq   #13,d0
1:      move.b  d0,(0xffff8800).w
        move.b  (a0,d0.w),(0xffff8802).w
        dbra    d0,1b
        rts

init:
        move.b  #0x40,(0xfffffa17).w    | vector base 0x40
        pea     handler(pc)
        move.w  #100,-(a7)              | data
        move.w  #1,-(a7)                | control: delay mode, prescaler 4
        move.w  #0,-(a7)                | timer A
        move.w  #31,-(a7)               | Xbtimer
        trap    #14
        lea     12(a7),a7
        move.b  #0x20,(0xfffffa07).w    | IERA: timer A
        move.b  #0x20,(0xfffffa13).w    | IMRA: timer A
        rts

handler:
        move.b  #8,(0xffff8800).w
        move.b  (0xfffffa1f).w,d1
        and.b   #15,d1
        move.b  d1,(0xffff8802).w
        rte

regs:   .byte   0x1c,0x01,0x3b,0x02,0x8e,0x00,0x10,0x38,0x0f,0x0e,0x10,0x00,0x20,0x0a
