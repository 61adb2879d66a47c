| A replay whose play routine ends at interrupt level 7, as some drivers do, and whose timer A
| handler counts its runs at 0x1004; the first run loops for ever, so the run bound cuts it
| inside the handler. Play counts the passes at 0x1000. Timer A: 2457600 / 200 / 123 = ~100 Hz.
        .text
init:   bra.s   start
        .org    8
play:   addq.l  #1,(0x1000).w
        move.w  #0x2700,sr
        rts
start:
        move.b  #0x40,(0xfffffa17).w    | vector base 0x40
        pea     handler(pc)
        move.w  #123,-(a7)              | data
        move.w  #7,-(a7)                | control: delay mode, prescaler 200
        move.w  #0,-(a7)                | timer A
        move.w  #31,-(a7)               | Xbtimer
        trap    #14
        lea     12(a7),a7
        move.b  #0x20,(0xfffffa07).w    | IERA: timer A
        move.b  #0x20,(0xfffffa13).w    | IMRA: timer A
        rts
handler:
        addq.l  #1,(0x1004).w
        cmpi.l  #1,(0x1004).w
        beq.s   handler_stuck
        bclr    #5,(0xfffffa0f).w       | in service A
        rte
handler_stuck:
        bra.s   handler_stuck
