| Timer A at its fastest (delay mode, prescaler 4, data 1: 614.4 kHz, an event every 13
| cycles), far faster than its handler: channel A of the YM-2149 plays a tone whose volume
| the handler sets to 15 and the next call to 0, over and over. The init keeps the
| interrupts masked; from the first play routine on the handler has the processor to
| itself (it is due again whenever it returns), so the play routine never ends.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        rts                     | 8: play
init:   move.w  #0x2700,sr
        lea     0xffff8800,a1
        move.b  #0,(a1)         | tone A period 0x100: 488 Hz
        move.b  #0,2(a1)
        move.b  #1,(a1)
        move.b  #1,2(a1)
        move.b  #7,(a1)         | mixer: tone A only
        move.b  #0x3e,2(a1)
        move.b  #8,(a1)         | volume A selected from now on
        lea     handler(pc),a0
        move.l  a0,0x134.w
        move.b  #1,0xfffffa1f   | TADR
        move.b  #1,0xfffffa19   | TACR: delay mode, prescaler 4
        bset    #5,0xfffffa07
        bset    #5,0xfffffa13
        rts
handler:
        eori.b  #15,0x1000.w    | 15, 0, 15, ...
        move.b  0x1000.w,0xffff8802
        rte
